#pragma once
// The engineer page's raw settings: on `ts_Engineer` the Option groups, the sensor registers, the
// XData peek and poke and the LED init bytes; on `ts_Operator` the sensor rotation, the vendor and
// product numbers and the USB identity (`gbUSBDesc`). Each edit is sent at once through the logic
// of engineer/RawSettings.h.
#include "engineer/RawSettings.h"
#include "engineer/ui/EngineerModule.h"

#include <QRect>
#include <QString>

class QWidget;

namespace tarvik::engineer::ui {

class NumberEdit;

class RawSettingsView final : public EngineerModule
{
public:
    void build(tarvik::ui::PageHost& window) override;
    void applyLayout(tarvik::ui::PageHost& window) override;
    void refresh(tarvik::ui::PageHost& window, tarvik::ui::RefreshStep step) override;

private:
    void buildEngineerTab(tarvik::ui::PageHost& window, QWidget* sheet);
    void buildIdentity(tarvik::ui::PageHost& window, QWidget* sheet);
    // A caption and its list: the label at `label` (its caption replaced by a term where one is
    // given), the list right of it.
    void buildOptionRow(tarvik::ui::PageHost& window, QWidget* parent, const OptionList& list, QRect label,
                        int boxWidth);

    void optionChosen(tarvik::ui::PageHost& window, const OptionList& list, int item);
    void registerTyped(tarvik::ui::PageHost& window, const ByteRegister& reg, NumberEdit* edit);
    void usbIdTyped(tarvik::ui::PageHost& window, UsbId id, const QString& text);
    void usbStringTyped(tarvik::ui::PageHost& window, const QString& text);
    void numbersTyped(tarvik::ui::PageHost& window);
    void xDataRead(tarvik::ui::PageHost& window);
    void xDataWrite(tarvik::ui::PageHost& window);
    void changeXData(tarvik::ui::PageHost& window);

    // Stores the change's `DataBuf` and sends its writes; nothing while the screen is being filled.
    void apply(tarvik::ui::PageHost& window, const RawChange& change);

    NumberEdit* m_vendorNumber = nullptr;
    NumberEdit* m_productNumber = nullptr;
    NumberEdit* m_xDataAddress = nullptr;
    NumberEdit* m_xDataValue = nullptr;
};

} // namespace tarvik::engineer::ui
