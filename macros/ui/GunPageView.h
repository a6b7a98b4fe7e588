#pragma once
// The gun page: seven gun presets over the ten fire macros. A gun shows one to three parameter
// groups (shot count, X and Y step, interval, X and Y offset, LED colour); edits change the fire
// macros in memory, and Confirm gives the button being assigned the gun's code and writes the fire
// macros, colours and offsets to the mouse.
#include "app/ui/PageModule.h"
#include "app/ui/SkinWidgets.h"
#include "macros/FireMacros.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFont;
class QLineEdit;
class QListWidget;
class QWidget;

namespace tarvik::macros::ui {

class RecordingCapture;
class SprayPatternView;
class StepListView;

class GunPageView final : public tarvik::ui::PageModule
{
public:
    void build(tarvik::ui::MainWindow& window) override;
    std::optional<shell::Page> homePage() const override { return shell::Page::Gun; }
    void applyLayout(tarvik::ui::MainWindow& window) override;
    void refresh(tarvik::ui::MainWindow& window, tarvik::ui::RefreshStep step) override;
    void hideMenus(tarvik::ui::MainWindow& window) override;

    // --- Handlers -------------------------------------------------------------------------------
    // The key page's "Fire Macro" for `button`: the gun page with gun 1; the code Confirm gives
    // the button ends in `gunCarryOver`.
    void open(tarvik::ui::MainWindow& window, int button, std::uint8_t gunCarryOver);
    // `Btn_Fire1` .. `Btn_Fire7`.
    void selectGun(tarvik::ui::MainWindow& window, int gun);
    // A parameter box of group 1..3 was typed into.
    void parameterEdited(tarvik::ui::MainWindow& window, int group, FireParameter parameter);
    // `IB_FireColor1` .. `IB_FireColor3`.
    void colourClicked(tarvik::ui::MainWindow& window, int group);
    void Btn_FireConfirmClick(tarvik::ui::MainWindow& window);
    void Btn_FireExitClick(tarvik::ui::MainWindow& window);

    // Hidden mode: `LB_FireMacroName` row `row` opens its fire macro in `LB_FireMacro`.
    void LB_FireMacroNameClick(tarvik::ui::MainWindow& window, int row);
    // Hidden mode: `Btn_FireStart` starts a recording of the left button into the open fire macro,
    // or stops it and stores what was recorded.
    void Btn_FireStartClick(tarvik::ui::MainWindow& window);
    // Hidden mode, the context panels: rename the open fire macro (`Btn_NewFireName`), delete the
    // selected step (`Btn_FireDel`) or open the insert panel on it (`Btn_FireInsert`).
    void Btn_NewFireNameClick(tarvik::ui::MainWindow& window);
    void Btn_FireDelClick(tarvik::ui::MainWindow& window);
    void Btn_FireInsertClick(tarvik::ui::MainWindow& window);
    // The insert panel `Gb_InsertFire`: entry `index` of `CB_InsertFire` chosen, OK and Cancel.
    void CB_InsertFireChange(tarvik::ui::MainWindow& window, int index);
    void Btn_FireOKClick(tarvik::ui::MainWindow& window);
    void Btn_FireCancelClick(tarvik::ui::MainWindow& window);

    GunPageView();
    ~GunPageView() override;

    int selectedGun() const { return m_gun; }

private:
    // The fire macro block in memory, or nothing when the image has none.
    std::optional<FireBlock> block(tarvik::ui::MainWindow& window) const;
    void fillGroups(tarvik::ui::MainWindow& window);
    // The spray pattern of the selected gun's fire macros, as the gun's code plays them.
    void showSpray(tarvik::ui::MainWindow& window);
    void showGunPictures(tarvik::ui::MainWindow& window, std::optional<int> hovered);
    void loadGunKeys(tarvik::ui::MainWindow& window);
    void buildRecording(tarvik::ui::MainWindow& window, QWidget* page);
    void buildInsertPanel(tarvik::ui::MainWindow& window, QWidget* page);
    void layOutInsertPanel(tarvik::ui::MainWindow& window, const QString& textStyle, const QString& editStyle,
                           const QFont& font);
    // Hides the insert panel and gives the list and the start button back.
    void closeInsertPanel(tarvik::ui::MainWindow& window);
    // The named fire macros in `LB_FireMacroName`, and the open one's steps in `LB_FireMacro`.
    void showFireMacros(tarvik::ui::MainWindow& window);
    void stopRecording(tarvik::ui::MainWindow& window);
    // An edited step list into the open fire macro (refused when it would not fit its slot).
    void storeSteps(tarvik::ui::MainWindow& window, const std::vector<std::string>& lines,
                    std::optional<std::size_t> selected);
    // The open fire macro as stored, item `selected` selected, and the parameter boxes after it.
    void showEdited(tarvik::ui::MainWindow& window, std::optional<std::size_t> selected);

    int m_gun = 1;
    SprayPatternView* m_spray = nullptr;
    int m_button = 1;       // the key page's button being assigned
    std::uint8_t m_gunCarryOver = 0; // the last byte its gun code gets
    bool m_filling = false; // boxes are being filled: their edits change nothing
    // Hidden mode
    std::vector<int> m_listedSlots; // fire macro of each `LB_FireMacroName` row
    int m_openSlot = 0;             // the fire macro in `LB_FireMacro`; 0 for none
    QListWidget* m_names = nullptr;
    StepListView* m_steps = nullptr;
    QComboBox* m_delayMode = nullptr;
    QLineEdit* m_delay = nullptr;
    std::unique_ptr<RecordingCapture> m_capture;
    QWidget* m_namePanel = nullptr; // `Pnl_DevFireMacro`
    QWidget* m_stepPanel = nullptr; // `Pnl_DevFireContent`
    // The insert panel and what Cancel restores.
    QWidget* m_insertGroup = nullptr; // `Gb_InsertFire`
    QLabel* m_insertBase = nullptr;   // `Img_FireInsert`
    QComboBox* m_insertChoice = nullptr;
    QLineEdit* m_insertDelay = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_repeat = nullptr;
    tarvik::ui::PictureButton m_ok, m_cancel;
    int m_savedTop = 0;
    std::unique_ptr<QObject> m_stepsHidden; // closes the panel when the step list is hidden
    std::optional<std::size_t> m_savedSelection;
};

} // namespace tarvik::macros::ui
