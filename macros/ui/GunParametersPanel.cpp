/*
 * Drives the gun selector and the per-gun parameter groups. Widgets are made by name in the
 * constructor and found again with window.control, so the names must match everywhere. selectGun
 * shows the gun's mode pictures and as many groups as its preset has macros. fillGroups then loads
 * values and LED colours with m_filling set, so the textChanged handlers do nothing. Typing goes
 * through parameterEdited, which corrects or rejects the text, writes accepted values to memory
 * and redraws the spray. Group g uses fire macro firstMacro + g − 1.
 */
#include "macros/ui/GunParametersPanel.h"

#include "window/ui/Dialogs.h"
#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "window/ui/SkinWidgets.h"
#include "config/ConfigFields.h"
#include "macros/ui/SprayPatternView.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <array>

namespace tarvik::macros::ui {

namespace {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;
using tarvik::ui::qs;

// Where the spray pattern is drawn, in the coordinates of the page picture "L<language>_Back5": its
// pattern panel below the panel's caption.
constexpr QRect kSprayArea(164, 488, 536, 140);

// A parameter box of each group: its object name and layout key, "%1" standing for the group.
struct ParameterBox
{
    // The value this box edits. boxOf finds the box by this field.
    FireParameter parameter;
    const char* name;
    const char* layoutKey;
};
// "%1" takes the group number. For example, group 2's X offset box is "Edt_FireX2Offset", at
// layout key "FireX2_Offset". Each parameter passed to boxOf must appear here.
constexpr std::array<ParameterBox, 6> kBoxes{{
    {FireParameter::Count, "Edt_FireCnt%1", "FireCnt%1"},
    {FireParameter::X, "Edt_FireX%1", "FireX%1"},
    {FireParameter::Y, "Edt_FireY%1", "FireY%1"},
    {FireParameter::Interval, "Edt_FireTime%1", "FireTime%1"},
    {FireParameter::XOffset, "Edt_FireX%1Offset", "FireX%1_Offset"},
    {FireParameter::YOffset, "Edt_FireY%1Offset", "FireY%1_Offset"},
}};
// The row captions left of the table: the row of group 1's box and the caption's text.
struct RowCaption
{
    const char* row;
    const char* textId;
    int down; // the caption's offset below the row's top: the colour frame is taller than a box
};
// Only group 1's rows get captions, which sit left of that group's boxes. The colour row's caption
// moves 9 px down to center on the taller frame.
constexpr std::array<RowCaption, 5> kRowCaptions{{
    {"FireCnt1", "Str610", 0},
    {"FireX1", "Str611", 0},
    {"FireY1", "Str612", 0},
    {"FireTime1", "Str613", 0},
    {"FireColor1", "Str614", 9},
}};
// A caption ends 14 px left of its row: x − 14 − 150. A row at x 300 puts the caption from 136 to
// 286.
constexpr QSize kRowCaption{150, 22};
constexpr int kRowCaptionGap = 14;
// Each gun shows at most this many groups, numbered 1 to 3 in the widget names.
constexpr int kGroupCount = 3;
constexpr int kModeCount = 5;
// The "GunMode" column pictures each gun shows over its groups.
constexpr std::array<std::pair<int, int>, kGunCount> kGunModes{
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 2}, {3, 5}}};

constexpr QSize kGunPicture{120, 56};            // "Gun1_01"
// Leaves room on the left for the number in the card's picture.
constexpr QMargins kGunNameMargins{30, 5, 8, 0}; // the gun's name, right of the card's number
constexpr QSize kEdit{64, 22};
constexpr QSize kColourFrame{32, 40}; // "Col_F"
// The swatch sits 4 px inside the 32×40 frame picture.
constexpr QRect kSwatchInFrame{4, 4, 24, 24};
// The click target over the indicator and the skin's caption beside it.
constexpr QSize kKeepLeftLabel{160, 20};

// Builds the box's name for the group and looks it up on the window.
QLineEdit* box(const PageHost& window, const ParameterBox& parameter, int group)
{
    return window.control<QLineEdit>(QString::fromLatin1(parameter.name).arg(group));
}

const ParameterBox& boxOf(FireParameter parameter)
{
    // The result is dereferenced directly, so the parameter must be in kBoxes.
    return *std::ranges::find(kBoxes, parameter, &ParameterBox::parameter);
}

QString gunPicture(int gun, bool selected)
{
    // A selected or hovered gun uses the "_02" picture, others "_01". Gun 3 hovered gives
    // "Gun3_02".
    return QStringLiteral("Gun%1_%2").arg(gun).arg(selected ? QStringLiteral("02") : QStringLiteral("01"));
}

} // namespace

GunParametersPanel::GunParametersPanel(PageHost& window, QWidget* page)
    : m_window(window), m_spray(new SprayPatternView(page))
{
    for (int gun = 1; gun <= kGunCount; ++gun) {
        auto* image = new QLabel(page);
        image->setObjectName(QStringLiteral("Img_Fire%1").arg(gun));
        // Gun 1 starts highlighted.
        tarvik::ui::SetPicture(image, gunPicture(gun, gun == 1));
        auto* button = new HoverLabel(page);
        button->setObjectName(qs(gunPreset(gun).button));
        button->setCursor(Qt::PointingHandCursor);
        QObject::connect(button, &HoverLabel::clicked, page, [this, gun] { selectGun(gun); });
        // Hovering highlights a card, and leaving shows only the selected gun again.
        QObject::connect(button, &HoverLabel::entered, page, [this, gun] { showGunPictures(gun); });
        QObject::connect(button, &HoverLabel::left, page, [this] { showGunPictures(std::nullopt); });
    }
    for (int mode = 1; mode <= kModeCount; ++mode) {
        auto* image = new QLabel(page);
        image->setObjectName(QStringLiteral("Img_GunMode%1").arg(mode));
        tarvik::ui::SetPicture(image, QStringLiteral("GunMode%1").arg(mode));
        // Hidden until selectGun shows the gun's range.
        image->hide();
    }
    // Digits and one leading "-"; the value rules correct the rest as typed.
    const QRegularExpression typed(QStringLiteral("-?[0-9]*"));
    for (int group = 1; group <= kGroupCount; ++group) {
        for (const ParameterBox& parameter : kBoxes) {
            auto* edit = new QLineEdit(QStringLiteral("0"), page);
            edit->setObjectName(QString::fromLatin1(parameter.name).arg(group));
            edit->setValidator(new QRegularExpressionValidator(typed, edit));
            edit->setAlignment(Qt::AlignCenter);
            QObject::connect(edit, &QLineEdit::textChanged, page,
                             [this, group, parameter] { parameterEdited(group, parameter.parameter); });
        }
        auto* swatch = new QLabel(page);
        swatch->setObjectName(QStringLiteral("cs_FireColor%1").arg(group));
        swatch->setAutoFillBackground(true);
        auto* frame = new QLabel(page);
        frame->setObjectName(QStringLiteral("Img_FireColor%1").arg(group));
        tarvik::ui::SetPicture(frame, QStringLiteral("Col_F"));
        // A click target over the colour frame, opening the colour dialog for the group.
        auto* label = new HoverLabel(page);
        label->setObjectName(QStringLiteral("IB_FireColor%1").arg(group));
        label->setCursor(Qt::PointingHandCursor);
        QObject::connect(label, &HoverLabel::clicked, page, [this, group] { colourClicked(group); });
    }
    for (const RowCaption& row : kRowCaptions) {
        auto* caption = new QLabel(page);
        caption->setObjectName(QStringLiteral("lbl_%1").arg(QLatin1String(row.row)));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_keepLeft = new QLabel(page);
    m_keepLeft->setObjectName(QStringLiteral("cb_FireSelLeft"));
    tarvik::ui::SetPicture(m_keepLeft, QStringLiteral("CbS_D"));
    // The "checked" property holds the box's state, which keepLeft reads.
    m_keepLeft->setProperty("checked", false);
    auto* keepLeftLabel = new HoverLabel(page);
    keepLeftLabel->setObjectName(QStringLiteral("lbl_FireSelLeft"));
    keepLeftLabel->setCursor(Qt::PointingHandCursor);
    // Clicking the caption flips the property and swaps the indicator's picture. It captures only
    // the indicator.
    QObject::connect(keepLeftLabel, &HoverLabel::clicked, page, [indicator = m_keepLeft] {
        const bool checked = !indicator->property("checked").toBool();
        indicator->setProperty("checked", checked);
        tarvik::ui::SetPicture(indicator, checked ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"));
    });
}

bool GunParametersPanel::keepLeft() const { return m_keepLeft->property("checked").toBool(); }

void GunParametersPanel::applyLayout(const GunPageStyle& style)
{
    PageHost& window = m_window;
    const skin::LayoutConfig& layout = window.layout();
    // The pattern area of the page picture, below its caption.
    const skin::Point picture = layout.position("P6");
    m_spray->setGeometry(kSprayArea.translated(picture.x, picture.y));
    m_spray->raise();
    for (int gun = 1; gun <= kGunCount; ++gun) {
        // Each gun's picture goes to the layout point "Fire<gun>".
        const skin::Point at = layout.position("Fire" + std::to_string(gun));
        window.control(QStringLiteral("Img_Fire%1").arg(gun))->move(at.x, at.y);
        // The card names its gun beside the number the picture shows.
        auto* card = window.control<HoverLabel>(qs(gunPreset(gun).button));
        // The card covers its picture at the same 120×56 size and shows the name right-aligned at
        // the top.
        card->setGeometry(QRect(QPoint(at.x, at.y), kGunPicture));
        const QString name = window.text(std::string(gunPreset(gun).nameId).c_str());
        card->setText(name);
        card->setToolTip(name);
        card->setFont(style.cardFont);
        card->setAlignment(Qt::AlignRight | Qt::AlignTop);
        card->setContentsMargins(kGunNameMargins);
        card->setStyleSheet(style.text);
    }
    for (int mode = 1; mode <= kModeCount; ++mode) {
        const skin::Point at = layout.position("GunMode" + std::to_string(mode));
        window.control(QStringLiteral("Img_GunMode%1").arg(mode))->move(at.x, at.y);
    }
    for (int group = 1; group <= kGroupCount; ++group) {
        for (const ParameterBox& parameter : kBoxes) {
            // The key is built for the group, for example "FireCnt3".
            const skin::Point at =
                layout.position(QString::fromLatin1(parameter.layoutKey).arg(group).toStdString());
            QLineEdit* edit = box(window, parameter, group);
            edit->setGeometry(QRect(QPoint(at.x, at.y), kEdit));
            edit->setFont(style.font);
            edit->setStyleSheet(style.edit);
        }
        const skin::Point at = layout.position("FireColor" + std::to_string(group));
        // The frame's corner comes from the layout, and the swatch sits 4 px inside it.
        window.control(QStringLiteral("cs_FireColor%1").arg(group))
            ->setGeometry(kSwatchInFrame.translated(at.x, at.y));
        window.control(QStringLiteral("Img_FireColor%1").arg(group))->move(at.x, at.y);
        auto* colourTarget = window.control(QStringLiteral("IB_FireColor%1").arg(group));
        // The click target covers the whole frame.
        colourTarget->setGeometry(QRect(QPoint(at.x, at.y), kColourFrame));
        colourTarget->setToolTip(window.text("Str614"));
    }
    const skin::Point keepLeft = layout.position("IsHasLK");
    m_keepLeft->move(keepLeft.x, keepLeft.y);
    auto* keepLeftLabel = window.control<HoverLabel>(QStringLiteral("lbl_FireSelLeft"));
    // Starts 2 px above the indicator so the text lines up with it.
    keepLeftLabel->setGeometry(QRect(QPoint(keepLeft.x, keepLeft.y - 2), kKeepLeftLabel));
    keepLeftLabel->setToolTip(window.text("Str149"));
    for (const auto& [row, textId, down] : kRowCaptions) {
        const skin::Point at = layout.position(row);
        auto* caption = window.control<QLabel>(QStringLiteral("lbl_%1").arg(QLatin1String(row)));
        caption->setGeometry(
            QRect(QPoint(at.x - kRowCaptionGap - kRowCaption.width(), at.y + down), kRowCaption));
        caption->setFont(style.font);
        caption->setStyleSheet(style.text);
        caption->setText(window.text(textId));
    }
}

void GunParametersPanel::showGunPictures(std::optional<int> hovered)
{
    // A gun is highlighted when it is selected or hovered. With no hover, nullopt matches no gun.
    for (int gun = 1; gun <= kGunCount; ++gun)
        tarvik::ui::SetPicture(m_window.control<QLabel>(QStringLiteral("Img_Fire%1").arg(gun)),
                               gunPicture(gun, gun == m_gun || gun == hovered));
}

void GunParametersPanel::selectGun(int gun)
{
    // Out-of-range guns are clamped: 0 gives 1.
    m_gun = std::clamp(gun, 1, kGunCount);
    showGunPictures(std::nullopt);
    const int groups = gunPreset(m_gun).macroCount;
    // An inclusive range of "GunMode" pictures to show. {0, 0} shows none, and {3, 5} shows
    // pictures 3 to 5.
    const auto [firstMode, lastMode] = kGunModes[static_cast<std::size_t>(m_gun - 1)];
    for (int mode = 1; mode <= kModeCount; ++mode)
        m_window.control(QStringLiteral("Img_GunMode%1").arg(mode))
            ->setVisible(mode >= firstMode && mode <= lastMode);
    for (int group = 1; group <= kGroupCount; ++group) {
        // Groups beyond the preset's macro count are hidden. fillGroups does not rewrite them, so
        // they keep their last text.
        const bool shown = group <= groups;
        for (const ParameterBox& parameter : kBoxes)
            box(m_window, parameter, group)->setVisible(shown);
        for (const QString& name : {QStringLiteral("cs_FireColor%1"), QStringLiteral("Img_FireColor%1"),
                                    QStringLiteral("IB_FireColor%1")})
            m_window.control(name.arg(group))->setVisible(shown);
    }
    fillGroups();
}

void GunParametersPanel::fillGroups()
{
    const auto fire = fireBlock(m_window);
    const config::DataBuf& dataBuf = m_window.state().config.dataBuf;
    const GunPreset& preset = gunPreset(m_gun);
    // Keeps parameterEdited from treating these setText calls as user edits.
    m_filling = true;
    for (int group = 1; group <= preset.macroCount; ++group) {
        // The group's fire macro. Group 2 of a preset starting at macro 4 is macro 5.
        const int s = preset.firstMacro + group - 1;
        for (const ParameterBox& parameter : kBoxes) {
            const std::optional<int> value =
                fire ? fireParameter(*fire, dataBuf, s, parameter.parameter) : std::nullopt;
            QLineEdit* edit = box(m_window, parameter, group);
            edit->setText(QString::number(value.value_or(0)));
            // "kept" holds the last accepted text, which parameterEdited puts back on refusal.
            edit->setProperty("kept", edit->text());
        }
        // The LED colour is read from the data buffer, whether or not a fire block exists.
        const config::Rgb colour = config::readRgb(dataBuf, config::ledColourOffset(s));
        auto* swatch = m_window.control<QLabel>(QStringLiteral("cs_FireColor%1").arg(group));
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
        swatch->setPalette(palette);
    }
    m_filling = false;
    showSpray();
}

void GunParametersPanel::showSpray()
{
    const auto fire = fireBlock(m_window);
    if (!fire) {
        m_spray->setPath({});
        return;
    }
    const skin::ProgramOptions& options = m_window.options();
    // code[2] is used as the number of consecutive fire macros, from the gun's first, whose steps
    // are drawn. With first 4 and code[2] = 2, macros 4 and 5 are drawn.
    const config::ButtonCode code = gunButtonCode(m_gun, false, options.gun6Num, options.gun7Num, 0);
    const int first = gunPreset(m_gun).firstMacro;
    std::vector<std::span<const std::uint8_t>> played;
    for (int s = first; s < first + code[2]; ++s)
        played.push_back(fireMacroSteps(*fire, s));
    m_spray->setPath(sprayPath(played));
}

void GunParametersPanel::parameterEdited(int group, FireParameter parameter)
{
    // Ignores the changes that fillGroups makes.
    if (m_filling)
        return;
    QLineEdit* edit = box(m_window, boxOf(parameter), group);
    const QString text = edit->text();
    auto value = fireParameterValue(parameter, text.toStdString());
    // A box that refuses negative values refuses the "-" key itself.
    if (value && text.startsWith(QLatin1Char('-')) && !fireParameterValue(parameter, "-1"))
        value = userError("");
    if (!value) {
        // A refused value (a negative offset or interval) is taken out of the box again.
        const QSignalBlocker quiet(edit);
        // The box goes back to its last accepted text, with signals blocked so this handler does
        // not run again.
        edit->setText(edit->property("kept").toString());
        return;
    }
    const QString corrected = QString::number(*value);
    // An empty box or a lone "-" stays while typing; the value counts as 0.
    if (corrected != edit->text() && !edit->text().isEmpty() && edit->text() != QStringLiteral("-")) {
        const QSignalBlocker quiet(edit);
        edit->setText(corrected);
    }
    // Recorded even for an empty box or "-", so a later refusal goes back to that.
    edit->setProperty("kept", edit->text());
    // Accepted values go to memory only when a fire block exists. The spray pattern is redrawn
    // either way.
    if (const auto fire = fireBlock(m_window))
        setFireParameter(*fire, m_window.state().config.dataBuf, gunPreset(m_gun).firstMacro + group - 1,
                         parameter, *value);
    showSpray();
}

void GunParametersPanel::colourClicked(int group)
{
    const int s = gunPreset(m_gun).firstMacro + group - 1;
    config::DataBuf& dataBuf = m_window.state().config.dataBuf;
    // The dialog starts from the current colour, with the slot number in its title.
    const auto chosen = tarvik::ui::askColour(&m_window, config::readRgb(dataBuf, config::ledColourOffset(s)),
                                              m_window.text("Str125").arg(s));
    // A cancelled dialog changes nothing.
    if (!chosen)
        return;
    config::writeRgb(dataBuf, config::ledColourOffset(s), *chosen);
    // Reloads the groups so the swatch shows the stored colour.
    fillGroups();
}

} // namespace tarvik::macros::ui
