/*
 * Builds and drives the Advanced page's rapid-fire columns, one per fire key, each with a count
 * edit, an interval edit and a continuous box. `m_settings` holds the columns' values. `refresh`
 * fills it from DataBuf, `settingFireKey` from the edits, and `show` from a change made elsewhere,
 * while `draw` writes it to the widgets. A typed change passes through its correction function
 * first, and only text that is already corrected reaches `settingFireKey`. That function rewrites
 * DataBuf and the mouse through `applyRewrite`, then redraws if DataBuf ends up holding something
 * else. Widgets are found by numbered object names, so `build` must run first.
 */
#include "sensor/ui/FireKeysPanel.h"

#include "buttons/ButtonRewrites.h"
#include "buttons/FireKeyInput.h"
#include "sensor/ui/AdvancedPanelParts.h"
#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace tarvik::sensor::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::layoutColour;
using tarvik::ui::PageHost;
using tarvik::ui::qs;
using tarvik::ui::rgb;
using tarvik::ui::SetPicture;

namespace {

// Runs `action` when `watched` loses the keyboard focus.
class FocusOutFilter final : public QObject
{
public:
    // The filter is a child of the object it watches, so it is deleted along with that object.
    FocusOutFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_action();
        // The event still goes on to the watched object, because the base filter does not consume
        // it.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

QLineEdit* countEdit(const PageHost& window, int column)
{
    return window.control<QLineEdit>(levelName("Edt_Repeat%1", column));
}

QLineEdit* intervalEdit(const PageHost& window, int column)
{
    return window.control<QLineEdit>(levelName("Edt_DelayTime%1", column));
}

QString continuePicture(bool continuous) { return continuous ? QStringLiteral("CbS_E") : QStringLiteral("CbS_D"); }

} // namespace

void FireKeysPanel::build(PageHost& window, QWidget* page)
{
    // One digits-only validator, owned by the page, is shared by every edit; it also accepts empty
    // text.
    const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), page);
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        // The edits start from `m_settings`; with the defaults, column 1 shows "2" and "60".
        const auto& setting = m_settings[static_cast<std::size_t>(k - 1)];
        auto* count = new QLineEdit(QString::number(setting.count), page);
        count->setObjectName(levelName("Edt_Repeat%1", k));
        count->setMaxLength(buttons::kFireCountDigits);
        auto* interval = new QLineEdit(QString::number(setting.interval), page);
        interval->setObjectName(levelName("Edt_DelayTime%1", k));
        interval->setMaxLength(buttons::kFireIntervalDigits);
        for (QLineEdit* edit : {count, interval}) {
            edit->setValidator(digits);
            edit->setAlignment(Qt::AlignRight);
        }
        // `textChanged` also fires on `setText`, so a correction or a redraw that changes the text
        // comes back through here.
        QObject::connect(count, &QLineEdit::textChanged, page, [this, &window, k] {
            editChanged(window, levelName("Edt_Repeat%1", k), &buttons::correctFireCount);
        });
        // Only the count edit gets a focus-out correction; the interval edit has none.
        count->installEventFilter(new FocusOutFilter(count, [this, &window, k] { countLeft(window, k); }));
        QObject::connect(interval, &QLineEdit::textChanged, page, [this, &window, k] {
            editChanged(window, levelName("Edt_DelayTime%1", k), &buttons::correctFireInterval);
        });
        picture(page, levelName("Img_Fire%1Continue", k), QStringLiteral("CbS_D"));
        auto* continueBox = clickable(page, levelName("lbl_Fire%1Continue", k));
        QObject::connect(continueBox, &HoverLabel::clicked, page,
                         [this, &window, k] { continueClicked(window, k); });
    }
}

void FireKeysPanel::applyLayout(PageHost& window, const AdvancedLook& look) const
{
    const skin::LayoutConfig& layout = window.layout();
    const QString editStyle = QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; }")
                                  .arg(rgb(look.notSelected), rgb(layoutColour(layout.colour("Color_D_Back"))),
                                       rgb(layoutColour(layout.colour("Color_D_Border"))));
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const std::string key = "FK" + std::to_string(k);
        for (auto [name, field, width] :
             {std::tuple{"Edt_Repeat%1", "Cnt", 36}, {"Edt_DelayTime%1", "Delay", 56}}) {
            auto* edit = window.control<QLineEdit>(levelName(name, k));
            setTextStyle(edit, window, look.notSelected);
            edit->setStyleSheet(editStyle);
            const skin::Point at = layout.position(key + field);
            edit->setGeometry(at.x, at.y, width, 18);
        }
        const skin::Point at = layout.position(key + "Continue");
        tarvik::ui::PictureButton box{window.control<QLabel>(levelName("Img_Fire%1Continue", k)),
                                      window.control<HoverLabel>(levelName("lbl_Fire%1Continue", k))};
        box.place(at.x, at.y);
        box.label->setToolTip(window.text("Str148").arg(k));
    }
}

void FireKeysPanel::refresh(PageHost& window, const std::optional<ProfileButtons>& current)
{
    // Without a valid profile, `m_settings` keeps its previous values and the columns are only
    // redrawn.
    if (current)
        m_settings =
            buttons::fireKeysOfCurrentProfile(window.state().config.dataBuf, current->names, window.language());
    draw(window);
}

void FireKeysPanel::editChanged(PageHost& window, const QString& name, std::string (*correct)(std::string_view))
{
    // While the screen is being refilled, an edit change writes nothing.
    if (window.state().refreshing)
        return;
    auto* edit = window.control<QLineEdit>(name);
    const QString corrected = qs(correct(edit->text().toStdString()));
    // After a correction, `setText` re-enters this function with text that already equals its
    // corrected form, so the setting is written once, from that second pass.
    if (corrected != edit->text()) {
        edit->setText(corrected); // its own change runs the setting
        return;
    }
    settingFireKey(window);
}

void FireKeysPanel::countLeft(PageHost& window, int column)
{
    auto* edit = countEdit(window, column);
    // A text changed on leaving the edit goes through `textChanged` and `editChanged` like a typed
    // one.
    if (const auto corrected = buttons::correctFireCountOnExit(edit->text().toStdString()))
        edit->setText(qs(*corrected));
}

void FireKeysPanel::continueClicked(PageHost& window, int column)
{
    if (window.state().refreshing)
        return;
    // Only this column's continuous flag is toggled here; `settingFireKey` re-reads every column's
    // count and interval from the edits.
    auto& setting = m_settings[static_cast<std::size_t>(column - 1)];
    setting.continuous = !setting.continuous;
    SetPicture(window.control<QLabel>(levelName("Img_Fire%1Continue", column)), continuePicture(setting.continuous));
    settingFireKey(window);
}

// `SettingFireKey`: the three columns into the Extended section and every fire-key button.
void FireKeysPanel::settingFireKey(PageHost& window)
{
    // Every column is rebuilt from its two edits and its current continuous flag, so all columns
    // are written together, not just the one that changed.
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        auto& setting = m_settings[static_cast<std::size_t>(k - 1)];
        setting = buttons::fireKeyFromEdits(countEdit(window, k)->text().toStdString(),
                                            intervalEdit(window, k)->text().toStdString(), setting.continuous);
    }
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    const auto rewrite = buttons::rewriteFireKeys(dataBuf, namesOf(window), window.language(), m_settings);
    // Without a rewrite nothing is written, but `m_settings` keeps the values read from the edits.
    if (!rewrite)
        return;
    applyRewrite(window, *rewrite);
    // The write took in what the mouse holds meanwhile (another program's change of another fire
    // key) or was followed by a read of the mouse: a column that DataBuf no longer stands for is
    // drawn again, so that the next change does not write its old value back.
    const auto held = buttons::fireKeysOfCurrentProfile(dataBuf, namesOf(window), window.language());
    // `show` blocks the edits' signals, so drawing the values held in DataBuf does not start
    // another write.
    if (held != m_settings)
        show(window, held);
}

void FireKeysPanel::draw(PageHost& window)
{
    // A text already shown is left alone, so that the edit being typed in keeps its cursor.
    const auto showValue = [](QLineEdit* edit, int value) {
        // For example, a count of 60 leaves an edit that already reads "60" untouched.
        if (const QString text = QString::number(value); edit->text() != text)
            edit->setText(text);
    };
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const auto& setting = m_settings[static_cast<std::size_t>(k - 1)];
        showValue(countEdit(window, k), setting.count);
        showValue(intervalEdit(window, k), setting.interval);
        SetPicture(window.control<QLabel>(levelName("Img_Fire%1Continue", k)), continuePicture(setting.continuous));
    }
}

void FireKeysPanel::show(PageHost& window, const Settings& settings)
{
    m_settings = settings;
    // Each blocker silences one edit until this function returns, so `draw`'s `setText` calls emit
    // no `textChanged`. Reserving room for all blockers first keeps them from being moved as the
    // vector grows.
    std::vector<QSignalBlocker> silent;
    silent.reserve(2 * buttons::kFireKeyCount);
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        silent.emplace_back(countEdit(window, k));
        silent.emplace_back(intervalEdit(window, k));
    }
    draw(window);
}

} // namespace tarvik::sensor::ui
