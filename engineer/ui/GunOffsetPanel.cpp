/*
 * Builds ten rows of X and Y offset edits on the gun tab, fills them from the configuration
 * buffer, and handles an edit being left. Each edit is named by `offsetName` and found again under
 * that name. When an edit is left, its value is clamped and stored in the buffer, and that single
 * byte is written to the mouse's register when a write is allowed.
 */
#include "engineer/ui/GunOffsetPanel.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EditWidgets.h"
#include "macros/FireMacros.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;

namespace {

constexpr QRect kXYOffsetGroup{744, 8, 480, 300};

constexpr TermCaption kCaptions[] = {{"gbXYOffset", 137}};

constexpr HintTexts kXYOffsetHint{
    "X and Y offsets of fire macros 1 to 10 (0 to 255), sent when an edit is left.",
    "压枪宏1至10的X/Y偏移量（0至255），离开输入框时发送。",
    "壓槍巨集1至10的X/Y偏移量（0至255），離開輸入框時發送。"};

QString offsetName(bool y, int n) { return QStringLiteral("edt_%1Offset%2").arg(y ? 'Y' : 'X').arg(n); }

// The gun offset n (1 to 10) of the User section: X at 170 + n, Y at 180 + n.
std::uint8_t offsetAddress(bool y, int n) { return static_cast<std::uint8_t>((y ? 180 : 170) + n); }

} // namespace

void GunOffsetPanel::build(PageHost& window, QWidget* tab)
{
    QWidget* page = window.page(shell::Page::Engineer);
    QGroupBox* offsets = addGunTabGroup(window, tab, "gbXYOffset", kXYOffsetGroup, kXYOffsetHint);
    for (int n = 1; n <= macros::kFireMacroCount; ++n) {
        const int y = kGunTabFirstRow + (n - 1) * kGunTabRow;
        for (const bool y_ : {false, true}) {
            // The X column starts at 8 and the Y column at 244; each edit sits 104 right of its
            // caption.
            const int x = y_ ? 244 : 8;
            auto* caption = new QLabel(QStringLiteral("%1 Offset %2:").arg(y_ ? 'Y' : 'X').arg(n), offsets);
            caption->setGeometry(x, y, 100, kGunTabRow - 4);
            // Three digits, enough for the top value of 255.
            auto* edit = new TIntEdit(3, offsets);
            edit->setObjectName(offsetName(y_, n));
            edit->setGeometry(x + 104, y, 80, kGunTabRow - 4);
            QObject::connect(edit, &QLineEdit::editingFinished, page,
                             [this, &window, y_, n] { offsetEdited(window, y_, n); });
        }
    }
}

void GunOffsetPanel::applyLayout(PageHost& window) { applyTermCaptions(window, kCaptions); }

void GunOffsetPanel::show(PageHost& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    for (int n = 1; n <= macros::kFireMacroCount; ++n)
        for (const bool y : {false, true})
            window.control<QLineEdit>(offsetName(y, n))
                ->setText(QString::number(dataBuf[offsetAddress(y, n)]));
}

void GunOffsetPanel::offsetEdited(PageHost& window, bool y, int n)
{
    auto* edit = window.control<QLineEdit>(offsetName(y, n));
    // Values above 255 are clamped, so "300" becomes 255, and the edit is rewritten with the
    // clamped number.
    const std::uint8_t value = static_cast<std::uint8_t>(
        std::min<std::uint32_t>(editValue(EditBase::Decimal, edit->text().toStdString()), 255));
    edit->setText(QString::number(value));
    shell::ShellState& state = window.state();
    const std::uint8_t address = offsetAddress(y, n);
    // Kept in DataBuf too, so that the gun page shows it and its Confirm sends it again.
    state.config.dataBuf[address] = value;
    // Nothing is sent while the window is refreshing or when `deviceStorageKind` is empty, but the
    // buffer still takes the value. A refused write shows a message, and the buffer keeps the new
    // value.
    if (!state.refreshing && state.deviceStorageKind)
        if (!window.protocol().RegisterWrite(address, std::span<const std::uint8_t>(&value, 1)))
            window.showMessage(QStringLiteral("The mouse did not accept the gun offset."));
}

} // namespace tarvik::engineer::ui
