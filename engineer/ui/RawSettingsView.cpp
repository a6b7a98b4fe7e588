/*
 * Builds the engineer page's raw-settings controls and keeps them in step with
 * ShellState::config.dataBuf. build lays out the Option groups, the sensor and LED-init register
 * edits and the XData controls on ts_Engineer, and the rotation, identity numbers and USB
 * descriptor on ts_Operator; it then attaches each group's hint. refresh fills the controls one
 * step at a time from the DataBuf and the LED state. Each user edit goes through a function from
 * engineer/RawSettings.h that yields a RawChange, and apply stores that change's DataBuf and sends
 * its writes. The identity numbers go into a staged extended block that is written with
 * verification instead, and the XData buttons talk to the protocol directly.
 */
#include "engineer/ui/RawSettingsView.h"

#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "transfer/ConfigTransfer.h"
#include "engineer/ui/EditWidgets.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerLayout.h"
#include "sensor/Led.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace tarvik::engineer::ui {

using tarvik::ui::qs;
using tarvik::ui::PageHost;
using tarvik::ui::RefreshStep;

namespace {

// Places on `ts_Engineer` (left of the LED area) and inside the groups.
constexpr int kRowPitch = 23;
constexpr int kRowHeight = 21;
constexpr int kGroupTop = 18; // first row below a group's caption
constexpr int kGroupBottom = 6;
// Height of a group holding a given number of rows: 2 rows give 18 + 2 * 23 + 6 = 70, and 7 rows
// give 18 + 161 + 6 = 185.
constexpr int groupHeight(int rows) { return kGroupTop + rows * kRowPitch + kGroupBottom; }

// Object name, fixed caption and rectangle of one Option group on ts_Engineer.
struct GroupPlace
{
    const char* name;
    const char* caption;
    QRect rect;
};
// The Option groups: three columns, then the sensor registers below them across the width.
constexpr GroupPlace kOptionGroups[] = {
    {"gbOption0", "Option 0 (0x70E0)", {8, 4, 310, groupHeight(2)}},
    {"gbOption4", "Option 4 (0x70E4)", {8, 4 + groupHeight(2) + 4, 310, groupHeight(5)}},
    {"gbOption5", "Option 5 (0x70E5)", {326, 4, 310, groupHeight(3)}},
    {"gbOption7", "Option 7 (0x70E7)", {326, 4 + groupHeight(3) + 4, 310, groupHeight(4)}},
    {"gbOption6", "Option 6 (0x70E6)", {644, 4, 328, groupHeight(7)}},
};
constexpr int kOptionLabelWidth = 120;
constexpr int kOptionBoxWidth = 168;
// Bottom of the first column: 4 + 70 + 4 + 139 = 217, where groupHeight(5) = 139. The assertion
// checks that this is not above the third column's bottom of 4 + 185 = 189, so the sensor group
// can start below both.
constexpr int kOptionsBottom = 4 + groupHeight(2) + 4 + groupHeight(5);
static_assert(kOptionsBottom >= 4 + groupHeight(7), "the first column is the tallest");

constexpr int kSensorColumns = 4;
constexpr int kSensorRows = 8;
// Starts 6 pixels under the Option groups at y 223 and is 18 + 8 * 23 + 6 = 208 high; 964 wide
// split into 4 columns of 241.
constexpr QRect kSensorGroup{8, kOptionsBottom + 6, 964, groupHeight(kSensorRows)};
constexpr int kSensorLabelWidth = 182;
// QRect::bottom() is top + height - 1, so here it is 223 + 208 - 1 = 430, and the bottom row
// starts at 438.
constexpr int kBottomRowTop = kSensorGroup.bottom() + 8;
constexpr QRect kXDataGroup{8, kBottomRowTop, 470, groupHeight(1) + 4};
constexpr QRect kChangeXDataButton{490, kBottomRowTop + 10, 110, 26};
constexpr QRect kLedInitGroup{612, kBottomRowTop, 360, groupHeight(1) + 4};
static_assert(kLedInitGroup.right() < kEngineerLedArea.left(), "the LED groups keep their own area");
// The LED init group is groupHeight(1) + 4 = 51 high, so its bottom is 438 + 51 - 1 = 488.
static_assert(kLedInitGroup.bottom() < 540, "inside the tab sheet");

// Widths for 2-digit and 4-digit hex edits.
constexpr int kHexEditWidth = 36;
constexpr int kLongEditWidth = 50;

// Captions from the engineer terms, by control.
constexpr TermCaption kTermCaptions[] = {
    {"lbl_SensorRotation", 127},
    {"lbl_VendorID", 128},
    {"lbl_ProductID", 129},
    {"gbUSBDesc", 52},
    {"lbl_VID", 53},
    {"lbl_Hex1", 54},
    {"lbl_PID", 55},
    {"lbl_Hex2", 56},
    {"lbl_USBDesc", 57},
};

// The hint of each group in English, simplified and traditional Chinese.
struct GroupHint
{
    const char* group;
    HintTexts texts;
};
// Hints attached in build by looking up each group's object name, so every name here must match
// one given to addGroup.
const GroupHint kHints[] = {
    {"gbOption0",
     {"Option byte 0: the controller's IC type and the sensor enhancement.",
      "选项0：主控IC类型与传感器增强。", "選項0：主控IC類型與感測器增強。"}},
    {"gbOption4",
     {"Option byte 4: LED package, key matrix, CPI indication, CPI set and starting level.",
      "选项4：LED封装、按键矩阵、CPI指示、CPI组与起始档位。",
      "選項4：LED封裝、按鍵矩陣、CPI指示、CPI組與起始檔位。"}},
    {"gbOption5",
     {"Option byte 5: CPI pre-scale and the fire key's count and frequency.",
      "选项5：CPI预分频、连发键次数与频率。", "選項5：CPI預分頻、連發鍵次數與頻率。"}},
    {"gbOption6",
     {"Option byte 6: LED drive, sensor sleep, USB clock recovery and combo key time.",
      "选项6：LED驱动方式、传感器休眠、USB时钟恢复与组合键时间。",
      "選項6：LED驅動方式、感測器休眠、USB時鐘恢復與組合鍵時間。"}},
    {"gbOption7",
     {"Option byte 7: EFT protection and the profile LED's behaviour.", "选项7：EFT防护与模式指示灯行为。",
      "選項7：EFT防護與模式指示燈行為。"}},
    {"gbSensorLiftOff",
     {"Sensor registers in hexadecimal; each is sent to the mouse as soon as it is typed.",
      "传感器寄存器（16进制），输入后立即写入鼠标。", "感測器暫存器（16進位），輸入後立即寫入滑鼠。"}},
    {"gbXData",
     {"Reads or writes one byte of the controller's data memory at a hexadecimal address.",
      "按16进制地址读写主控数据存储器的一个字节。", "按16進位位址讀寫主控資料記憶體的一個位元組。"}},
    {"gb_LEDInit",
     {"LED initial values in hexadecimal; a value above FF is sent as FF.",
      "LED初始值（16进制），大于FF按FF写入。", "LED初始值（16進位），大於FF按FF寫入。"}},
    {"gbUSBDesc",
     {"USB vendor id and product id (4 hexadecimal digits each) and product name; they take effect when the "
      "mouse is plugged in again.",
      "USB厂商ID、产品ID（各4位16进制）与产品名称，重新插入鼠标后生效。",
      "USB廠商ID、產品ID（各4位16進位）與產品名稱，重新插入滑鼠後生效。"}},
};

// Sets the object name so that later lookups through window.control find the label; it is returned
// so callers can hide it.
QLabel* addLabel(QWidget* parent, const QString& name, const QString& text, QRect rect)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    return label;
}

// Used for both THexEdit and TIntEdit, whose constructors take the digit limit and the parent.
template <typename Edit>
Edit* addEdit(QWidget* parent, const QString& name, int maxDigits, QRect rect)
{
    auto* edit = new Edit(maxDigits, parent);
    edit->setObjectName(name);
    edit->setGeometry(rect);
    return edit;
}

QGroupBox* addGroup(QWidget* parent, const char* name, const QString& caption, QRect rect)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(rect);
    return group;
}

// Rectangle of one row inside a group: row 2 at x 8 gives y 18 + 46 = 64 with height 21, which
// leaves 2 pixels between rows at a pitch of 23.
QRect rowRect(int x, int row, int width) { return {x, kGroupTop + row * kRowPitch, width, kRowHeight}; }

// The rows of buttons 10 to 12 in the three button tables are there only for an "RGB LED" package.
void showKeyRowsTenToTwelve(PageHost& window, bool shown)
{
    // Names are the prefix, then the profile, then the button, so profile 1 button 10 gives
    // lbl_Key110; names that find no control are skipped.
    for (int profile = 1; profile <= config::kProfileCount; ++profile)
        for (int button = 10; button <= config::kButtonCount; ++button)
            for (const char* prefix : {"lbl_Key", "btn_Key"})
                if (QWidget* control =
                        window.control(QStringLiteral("%1%2%3").arg(prefix).arg(profile).arg(button)))
                    control->setVisible(shown);
}
// The cb_Package item that shows the key rows for buttons 10 and up.
constexpr int kRgbPackageItem = 1;

// The edit text the image shows for a product string: its single bytes up to the first zero.
QString productStringText(const config::DataBuf& dataBuf)
{
    // fromLatin1 maps each byte to the character with the same code.
    return QString::fromLatin1(config::productString(dataBuf));
}

// The single-byte characters of a typed product string.
std::string singleByteCharacters(const QString& text)
{
    // Keeps only characters from 1 to 0xFF and drops the rest, zero included; for example, "Aé中"
    // gives two bytes, 0x41 and 0xE9.
    std::string bytes;
    for (const QChar character : text)
        if (character.unicode() > 0 && character.unicode() <= 0xFF)
            bytes += static_cast<char>(character.unicode());
    return bytes;
}

} // namespace

// The engineer tab is built before the identity controls, and the hints come last, once every
// group they name exists.
void RawSettingsView::build(PageHost& window)
{
    buildEngineerTab(window, window.control(QStringLiteral("ts_Engineer")));
    buildIdentity(window, window.control(QStringLiteral("ts_Operator")));
    for (const GroupHint& hint : kHints)
        setGroupHint(window, window.control(QLatin1String(hint.group)), hint.texts);
}

// The label is named lbl_ followed by the control name without its first three characters, so
// cb_Package gives lbl_Package. Items are added in list order, so an item's index is its position
// in the list. The lambda holds the OptionList by reference, so the list must outlive the control.
void RawSettingsView::buildOptionRow(PageHost& window, QWidget* parent, const OptionList& list, QRect label,
                                     int boxWidth)
{
    const QString name = qs(list.control);
    addLabel(parent, QStringLiteral("lbl_") + name.mid(3), qs(list.caption), label);
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (int item = 0; item < list.itemCount; ++item)
        box->addItem(qs(list.itemText(item)));
    box->setGeometry(label.right() + 4, label.y(), boxWidth, kRowHeight);
    // activated is emitted only when the user chooses an item, so setCurrentIndex in refresh does
    // not lead back to optionChosen.
    QObject::connect(box, &QComboBox::activated, box,
                     [this, &window, &list](int item) { optionChosen(window, list, item); });
}

void RawSettingsView::buildEngineerTab(PageHost& window, QWidget* sheet)
{
    // Each group takes, in optionLists order, the lists whose group is the group's own name, and
    // numbers their rows from 0.
    for (const GroupPlace& place : kOptionGroups) {
        QGroupBox* group = addGroup(sheet, place.name, QLatin1String(place.caption), place.rect);
        int row = 0;
        for (const OptionList& list : optionLists())
            if (list.group == place.name)
                buildOptionRow(window, group, list, rowRect(8, row++, kOptionLabelWidth), kOptionBoxWidth);
    }

    // The 31 sensor registers column by column; the LED init bytes have their own group.
    QGroupBox* sensors = addGroup(sheet, "gbSensorLiftOff", QStringLiteral("XData"), kSensorGroup);
    QGroupBox* ledInit = addGroup(sheet, "gb_LEDInit", QStringLiteral("LED Init"), kLedInitGroup);
    // Counts only the sensor registers, so the LED init registers leave no gap in the sensor
    // columns.
    int index = 0;
    const int columnWidth = kSensorGroup.width() / kSensorColumns;
    for (const ByteRegister& reg : byteRegisters()) {
        // A register at or after kLedInit0Offset belongs to the LED init group; every other
        // register goes into the sensor columns.
        const bool led = reg.offset >= kLedInit0Offset;
        QWidget* group = led ? static_cast<QWidget*>(ledInit) : sensors;
        // LED registers share one row, placed 170 pixels apart by their distance from
        // kLedInit0Offset. Sensor register n goes to column n / 8 and row n % 8; for example, n =
        // 10 lands at x 8 + 241 = 249 on row 2.
        const QRect labelRect =
            led ? rowRect(8 + (reg.offset - kLedInit0Offset) * 170, 0, 80)
                : rowRect(8 + index / kSensorRows * columnWidth, index % kSensorRows, kSensorLabelWidth);
        // The label name is lbl_ followed by the control name without its first four characters.
        addLabel(group, QStringLiteral("lbl_") + qs(reg.control).mid(4), qs(reg.caption), labelRect);
        // LED Init0 takes up to 4 digits (any value above FF is sent as FF).
        const int digits = reg.offset == kLedInit0Offset ? 4 : 2;
        auto* edit = addEdit<THexEdit>(
            group, qs(reg.control), digits,
            {labelRect.right() + 4, labelRect.y(), digits == 4 ? kLongEditWidth : kHexEditWidth, kRowHeight});
        // Unlike activated, textChanged is also emitted by setText, so filling these edits in
        // refresh reaches registerTyped, which does nothing while state.refreshing is set. The
        // register is held by reference and must outlive the edit.
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [this, &window, &reg, edit] { registerTyped(window, reg, edit); });
        if (!led)
            ++index;
    }

    QGroupBox* xData = addGroup(sheet, "gbXData", QStringLiteral("XData"), kXDataGroup);
    addLabel(xData, QStringLiteral("lbl_XDataAddr"), QStringLiteral("XData Address:"), rowRect(8, 0, 96));
    // Four hex digits for the address, shown at kDefaultXDataAddress at the start.
    m_xDataAddress =
        addEdit<THexEdit>(xData, QStringLiteral("edt_XDataAddr"), 4, rowRect(108, 0, kLongEditWidth));
    m_xDataAddress->setValue(kDefaultXDataAddress);
    addLabel(xData, QStringLiteral("lbl_XDataValue"), QStringLiteral("XData Value:"), rowRect(170, 0, 84));
    m_xDataValue =
        addEdit<THexEdit>(xData, QStringLiteral("edt_XDataValue"), 2, rowRect(258, 0, kHexEditWidth));
    auto* read = new QPushButton(QStringLiteral("Read"), xData);
    read->setObjectName(QStringLiteral("btn_XDataRead"));
    read->setGeometry(306, kGroupTop - 2, 76, kRowHeight + 4);
    QObject::connect(read, &QPushButton::clicked, read, [this, &window] { xDataRead(window); });
    auto* write = new QPushButton(QStringLiteral("Write"), xData);
    write->setObjectName(QStringLiteral("btn_XDataWrite"));
    write->setGeometry(386, kGroupTop - 2, 76, kRowHeight + 4);
    QObject::connect(write, &QPushButton::clicked, write, [this, &window] { xDataWrite(window); });
    // This button sits on the sheet itself, to the right of gbXData, rather than inside it.
    auto* changed = new QPushButton(QStringLiteral("Changed XData"), sheet);
    changed->setObjectName(QStringLiteral("btn_ChangeXData"));
    changed->setGeometry(kChangeXDataButton);
    QObject::connect(changed, &QPushButton::clicked, changed, [this, &window] { changeXData(window); });

    // Hidden copies of the vendor and product numbers as last read.
    for (const char* name : {"VendorID_Rd", "ProductID_Rd"}) {
        // Hidden, read-only, with empty rectangles; refresh's Extended step writes the numbers it
        // reads into these copies as well as into the visible edits.
        addLabel(sheet, QStringLiteral("lbl_") + QLatin1String(name), QLatin1String(name), {})->hide();
        auto* copy = addEdit<TIntEdit>(sheet, QStringLiteral("edt_") + QLatin1String(name), 3, {});
        copy->setReadOnly(true);
        copy->hide();
    }
}

// Every position is relative to the top-left of kOperatorIdentityArea; place(104, 28, 40), for
// example, is 104 to the right and 28 down, 40 wide and one row high.
void RawSettingsView::buildIdentity(PageHost& window, QWidget* sheet)
{
    const QPoint origin = kOperatorIdentityArea.topLeft();
    auto place = [origin](int x, int y, int width) {
        return QRect(origin.x() + x, origin.y() + y, width, kRowHeight);
    };

    // The rotation list comes from the same option lists, so refresh's EngineerOptions step sets
    // it along with the others.
    buildOptionRow(window, sheet, *findOptionList("cb_SensorRotation"), place(0, 0, 120), 90);

    // Labels start without text; applyLayout gives them their captions from kTermCaptions.
    addLabel(sheet, QStringLiteral("lbl_VendorID"), {}, place(0, 28, 100));
    m_vendorNumber = addEdit<TIntEdit>(sheet, QStringLiteral("edt_VendorID"), 3, place(104, 28, 40));
    addLabel(sheet, QStringLiteral("lbl_ProductID"), {}, place(180, 28, 100));
    m_productNumber = addEdit<TIntEdit>(sheet, QStringLiteral("edt_ProductID"), 3, place(284, 28, 40));
    // Both edits share numbersTyped, which reads both values every time either one changes.
    for (NumberEdit* edit : {m_vendorNumber, m_productNumber})
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this, &window] { numbersTyped(window); });

    // Starts 56 below the area's top and is groupHeight(3) + 8 = 101 high: three rows for VID, PID
    // and the product name.
    QGroupBox* usb =
        addGroup(sheet, "gbUSBDesc", {},
                 {origin.x(), origin.y() + 56, kOperatorIdentityArea.width(), groupHeight(3) + 8});
    struct IdRow
    {
        UsbId id;
        int row;
        const char* suffix;
    };
    // Vendor on row 0 and product on row 1; the row number also names the label beside the edit,
    // lbl_Hex1 or lbl_Hex2.
    for (const IdRow& idRow : {IdRow{UsbId::Vendor, 0, "VID"}, IdRow{UsbId::Product, 1, "PID"}}) {
        const auto [id, row, suffix] = idRow;
        addLabel(usb, QStringLiteral("lbl_") + QLatin1String(suffix), {}, rowRect(8, row, 120));
        auto* edit = addEdit<THexEdit>(usb, QStringLiteral("edt_") + QLatin1String(suffix),
                                       static_cast<int>(kUsbIdDigits), rowRect(132, row, kLongEditWidth));
        addLabel(usb, QStringLiteral("lbl_Hex%1").arg(row + 1), {}, rowRect(188, row, 100));
        // The id is copied into the lambda because idRow refers into the braced list, which does
        // not outlive the loop.
        QObject::connect(
            edit, &QLineEdit::textChanged, edit,
            [this, &window, id = idRow.id](const QString& text) { usbIdTyped(window, id, text); });
    }
    addLabel(usb, QStringLiteral("lbl_USBDesc"), {}, rowRect(8, 2, 120));
    auto* text = new QLineEdit(usb);
    text->setObjectName(QStringLiteral("edt_USBDesc"));
    // The limit counts characters; singleByteCharacters may drop some, so fewer bytes can be
    // stored than are shown.
    text->setMaxLength(static_cast<int>(config::kProductStringLength));
    text->setGeometry(rowRect(132, 2, 200));
    QObject::connect(text, &QLineEdit::textChanged, text,
                     [this, &window](const QString& typed) { usbStringTyped(window, typed); });
}

// Only the term captions are applied here; the group and option captions stay as build set them.
void RawSettingsView::applyLayout(PageHost& window)
{
    applyTermCaptions(window, kTermCaptions);
}

// Each step fills one part of the page, and any other step leaves these controls as they are.
void RawSettingsView::refresh(PageHost& window, RefreshStep step)
{
    const shell::ShellState& state = window.state();
    const config::DataBuf& dataBuf = state.config.dataBuf;
    switch (step) {
    case RefreshStep::EngineerOptions:
        for (const OptionList& list : optionLists())
            window.control<QComboBox>(qs(list.control))->setCurrentIndex(optionItem(list, dataBuf));
        // The rows for buttons 10 and up follow the package byte in the DataBuf, not the list's
        // current item.
        showKeyRowsTenToTwelve(window, optionItem(*findOptionList("cb_Package"), dataBuf) == kRgbPackageItem);
        break;
    case RefreshStep::EngineerIdentity:
        window.control<QLineEdit>(QStringLiteral("edt_VID"))->setText(qs(usbIdText(dataBuf, UsbId::Vendor)));
        window.control<QLineEdit>(QStringLiteral("edt_PID"))->setText(qs(usbIdText(dataBuf, UsbId::Product)));
        window.control<QLineEdit>(QStringLiteral("edt_USBDesc"))->setText(productStringText(dataBuf));
        for (const ByteRegister& reg : byteRegisters())
            window.control<QLineEdit>(qs(reg.control))->setText(qs(byteText(dataBuf[reg.offset])));
        break;
    case RefreshStep::ProfileAndLed: {
        // The LED type brings its package and key matrix items (the rows stay as byte 5 set them).
        const sensor::LedTypeSettings settings = sensor::ledTypeSettings(state.led.type);
        window.control<QComboBox>(QStringLiteral("cb_Package"))->setCurrentIndex(settings.packageItem);
        window.control<QComboBox>(QStringLiteral("cb_KbdType"))->setCurrentIndex(settings.keyMatrixItem);
        break;
    }
    case RefreshStep::Extended:
        // Each number is the decimal value of one DataBuf byte, put into both the visible edit and
        // its hidden _Rd copy.
        for (const auto& [name, offset] : {std::pair{"VendorID", config::kVendorNumberOffset},
                                           std::pair{"ProductID", config::kProductNumberOffset}}) {
            const QString number = QString::number(dataBuf[offset]);
            window.control<QLineEdit>(QStringLiteral("edt_") + QLatin1String(name))->setText(number);
            window.control<QLineEdit>(QStringLiteral("edt_%1_Rd").arg(QLatin1String(name)))->setText(number);
        }
        break;
    default:
        break;
    }
}

// The DataBuf is stored before the writes are sent, and the outcome of sending is not reported
// back from here.
void RawSettingsView::apply(PageHost& window, const RawChange& change)
{
    shell::ShellState& state = window.state();
    if (state.refreshing)
        return;
    state.config.dataBuf = change.dataBuf;
    (void)config::SendRegisterWrites(window.protocol(), change.writes);
}

// chooseOption is asked first, and no change or a running refresh leaves everything as it was. A
// package choice also records the item in state.packageItem and shows or hides the key rows before
// the change is applied.
void RawSettingsView::optionChosen(PageHost& window, const OptionList& list, int item)
{
    const auto change = chooseOption(window.state().config.dataBuf, list, item);
    if (!change || window.state().refreshing)
        return;
    if (list.control == "cb_Package") {
        window.state().packageItem = item;
        showKeyRowsTenToTwelve(window, item == kRgbPackageItem);
    }
    apply(window, *change);
}

// When setByteRegister reports a corrected value, the edit is rewritten with it under a
// QSignalBlocker, so the rewrite does not enter this handler again; the change is applied either
// way.
void RawSettingsView::registerTyped(PageHost& window, const ByteRegister& reg, NumberEdit* edit)
{
    if (window.state().refreshing)
        return;
    const ByteChange typed = setByteRegister(window.state().config.dataBuf, reg.offset, edit->value());
    if (typed.corrected) {
        const QSignalBlocker quiet(edit);
        edit->setText(qs(byteText(typed.value)));
    }
    apply(window, typed.change);
}

// Text that setUsbId does not accept yields no change, so nothing is stored or sent, and the edit
// keeps what was typed.
void RawSettingsView::usbIdTyped(PageHost& window, UsbId id, const QString& text)
{
    if (window.state().refreshing)
        return;
    if (const auto change = setUsbId(window.state().config.dataBuf, id, text.toStdString()))
        apply(window, *change);
}

// Characters outside 1 to 0xFF are dropped before setUsbString, so the stored string can be
// shorter than the text shown.
void RawSettingsView::usbStringTyped(PageHost& window, const QString& text)
{
    if (window.state().refreshing)
        return;
    apply(window, setUsbString(window.state().config.dataBuf, singleByteCharacters(text)));
}

// Unlike the other handlers, this one does not go through apply: setIdentityNumbers gives the new
// DataBuf, the staged extended block and the vendor and product values it kept.
void RawSettingsView::numbersTyped(PageHost& window)
{
    shell::ShellState& state = window.state();
    if (state.refreshing)
        return;
    const IdentityChange change = setIdentityNumbers(state.config.dataBuf, state.stagedExtended,
                                                     m_vendorNumber->value(), m_productNumber->value());
    // An edit whose value is above kMaxIdentityNumber is rewritten with the kept value under a
    // QSignalBlocker, which keeps numbersTyped from running again.
    for (const auto& [edit, value] :
         {std::pair{m_vendorNumber, change.vendor}, std::pair{m_productNumber, change.product}})
        if (edit->value() > kMaxIdentityNumber) {
            const QSignalBlocker quiet(edit);
            edit->setText(QString::number(value));
        }
    state.config.dataBuf = change.dataBuf;
    state.stagedExtended = change.staged;
    // Both results are stored first; the block is written and verified only once the device
    // storage kind is known, and after that the busy indicator is hidden and finishPartialWrite
    // gets the status.
    if (!state.deviceStorageKind)
        return;
    const Status written = config::WriteBlockVerified(
        window.protocol(), config::identityAddress(*state.deviceStorageKind), change.staged, "Extended section write");
    window.busyIndicator().hideBusy();
    window.finishPartialWrite(written);
}

// Reads the byte at the address in the 4-digit edit and shows it as hex; when the read fails, the
// value edit keeps its old text.
void RawSettingsView::xDataRead(PageHost& window)
{
    const device::XDataReadResult read =
        window.protocol().XDataRead(static_cast<std::uint16_t>(m_xDataAddress->value()));
    if (read.ok)
        m_xDataValue->setText(qs(byteText(read.value)));
}

// Sends the value edit's byte, narrowed to 8 bits, to the typed address; the result is discarded.
void RawSettingsView::xDataWrite(PageHost& window)
{
    (void)window.protocol().XDataWrite(static_cast<std::uint16_t>(m_xDataAddress->value()),
                                       static_cast<std::uint8_t>(m_xDataValue->value()));
}

// Writes each entry of kChangedXData in order; each result is discarded, so a failed write does
// not stop the rest.
void RawSettingsView::changeXData(PageHost& window)
{
    for (const XDataPoke& poke : kChangedXData)
        (void)window.protocol().XDataWrite(poke.address, poke.value);
}

} // namespace tarvik::engineer::ui
