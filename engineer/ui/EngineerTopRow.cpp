/*
 * Builds the engineer page's own top-row controls, gives them their font and captions, fills the
 * patch checksum on the identity refresh step, and handles the Default button. `build` creates the
 * controls under object names, and `applyLayout`, `refresh` and the click handler find them again
 * by those names, so `build` must run first. A Default click hides the result image and shows it
 * again only after the defaults were sent to a usable mouse.
 */
#include "engineer/ui/EngineerTopRow.h"

#include "window/ui/PageHost.h"
#include "common/Hex.h"
#include "config/PatchCode.h"
#include "device/ui/UpdatePageView.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;

namespace {

// Places in the top row: the first row ends right of the page buttons, the second lies under the
// right end of the page buttons.
constexpr QRect kDefaultButton{1092, 8, 76, 26};
constexpr QRect kCloseButton{1172, 8, 76, 26};
constexpr QRect kPatchButton{722, 40, 140, 24};
constexpr QRect kChecksumCaption{868, 40, 150, 24};
constexpr QRect kChecksumEdit{1018, 40, 52, 24};
constexpr QRect kResultImage{1092, 40, 24, 24};

// Row numbers in the engineer term table for the Default and patch-code captions, read by
// `engineerTerm` in `applyLayout`.
constexpr int kDefaultTerm = 10;
constexpr int kPatchCodeTerm = 13;
// Four hex digits hold any 16-bit checksum; the same value also caps the edit's text length.
constexpr int kChecksumDigits = 4;

constexpr HintTexts kDefaultHint{
    "Writes the built-in defaults for the LED type now chosen into the mouse, which then restarts.",
    "把当前LED类型的内置默认值写入鼠标, 鼠标随后重启。",
    "把目前LED類型的內建預設值寫入滑鼠, 滑鼠隨後重新啟動。"};
constexpr HintTexts kPatchHint{
    "Programs the patch code of a chosen file; the checksum shows what the mouse reports after its restart.",
    "烧录所选文件的Patch Code; 校验和显示鼠标重启后报告的值。",
    "燒錄所選檔案的Patch Code; 校驗和顯示滑鼠重新啟動後回報的值。"};

} // namespace

void EngineerTopRow::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Engineer);
    auto* defaults = new QPushButton(page);
    defaults->setObjectName(QStringLiteral("Btn_Default"));
    defaults->setGeometry(kDefaultButton);
    // The page is the connection's context, so Qt drops the connection when the page is destroyed.
    // The lambda holds `window` by reference.
    QObject::connect(defaults, &QPushButton::clicked, page, [this, &window] { Btn_DefaultClick(window); });
    setGroupHint(window, defaults, kDefaultHint);

    auto* result = new QLabel(page);
    result->setObjectName(QStringLiteral("Img_Result"));
    result->setGeometry(kResultImage);
    // The tick is the style's standard apply icon, scaled to the 24×24 area, and it stays hidden
    // until Default has run.
    result->setPixmap(page->style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(kResultImage.size()));
    result->hide();

    auto* close = new QPushButton(QStringLiteral("Close"), page);
    close->setObjectName(QStringLiteral("Btn_Close"));
    close->setGeometry(kCloseButton);
    // Close closes the whole window, not just the engineer page.
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);

    // Shown only in the engineer's hidden mode (the shell shows and hides it by name).
    auto* patch = new QPushButton(page);
    patch->setObjectName(QStringLiteral("Btn_PatchCode"));
    patch->setGeometry(kPatchButton);
    patch->hide();
    QObject::connect(patch, &QPushButton::clicked, page,
                     [&window] { device::ui::Btn_PatchCodeClick(window); });
    setGroupHint(window, patch, kPatchHint);

    auto* caption = new QLabel(QStringLiteral("Patch Code CheckSum: "), page);
    caption->setObjectName(QStringLiteral("lbl_PatCodeCk"));
    caption->setGeometry(kChecksumCaption);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* checksum = new QLineEdit(page);
    checksum->setObjectName(QStringLiteral("edt_PatCodeCk"));
    checksum->setGeometry(kChecksumEdit);
    checksum->setReadOnly(true);
    // Read-only: only `refresh` fills the edit, and the four-character limit matches the
    // checksum's width.
    checksum->setMaxLength(kChecksumDigits);
    setGroupHint(window, checksum, kPatchHint);
}

void EngineerTopRow::applyLayout(PageHost& window)
{
    const QFont font = engineerFont();
    // Every text-bearing control of the row takes the engineer font; `Img_Result` has no text, so
    // it is not in the list.
    for (const char* name : {"Btn_Default", "Btn_Close", "Btn_PatchCode", "lbl_PatCodeCk", "edt_PatCodeCk"})
        window.control(QLatin1String(name))->setFont(font);
    // Only the two buttons take terms. Close and the checksum caption keep the fixed English text
    // set in `build`.
    window.control<QPushButton>(QStringLiteral("Btn_Default"))->setText(engineerTerm(window, kDefaultTerm));
    window.control<QPushButton>(QStringLiteral("Btn_PatchCode"))
        ->setText(engineerTerm(window, kPatchCodeTerm));
}

void EngineerTopRow::refresh(PageHost& window, tarvik::ui::RefreshStep step)
{
    // Every other refresh step returns at once, so the checksum is computed only on the identity
    // step.
    if (step != tarvik::ui::RefreshStep::EngineerIdentity)
        return;
    // The checksum in the patch header of the image shown, laid out for that image's kind.
    const shell::ShellState& state = window.state();
    const std::uint16_t checksum = config::headerChecksum(state.config.pieces, state.deviceImage.kind);
    // `hexNumber` gets `kChecksumDigits`, so the text fits the edit's four-character limit.
    window.control<QLineEdit>(QStringLiteral("edt_PatCodeCk"))
        ->setText(QString::fromStdString(hexNumber(checksum, kChecksumDigits)));
}

void EngineerTopRow::Btn_DefaultClick(PageHost& window)
{
    auto* result = window.control<QLabel>(QStringLiteral("Img_Result"));
    // The image is hidden first, so a tick from an earlier run does not stay up when no mouse is
    // usable.
    result->hide();
    if (!window.usableMouse())
        return;
    // The result of `TLDefaultParameter` is not checked. The tick only shows that the write was
    // started.
    window.TLDefaultParameter();
    result->show();
}

} // namespace tarvik::engineer::ui
