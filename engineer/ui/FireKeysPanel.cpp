/*
 * Builds the rapid-fire group on the operator sheet: two column captions and, for each fire key, a
 * click-count list, an interval edit and a repeat-while-held box. `applyLayout` sets the captions
 * from terms, `show` fills the controls from settings, and any user change runs
 * `TLSettingFireKey`. That method reads all three rows back, rewrites the configuration buffer
 * through `buttons::rewriteFireKeys`, commits the result, and then updates the Advanced page's
 * rapid-fire columns and the button grids. Each handler checks `m_shared.filling`, so writes made
 * by `show` start no rewrite.
 */
#include "engineer/ui/FireKeysPanel.h"

#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "buttons/ui/KeyPageView.h"
#include "engineer/OperatorKeys.h"
#include "engineer/ui/ButtonGridPanel.h"
#include "engineer/ui/EditWidgets.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerLayout.h"
#include "engineer/ui/EngineerText.h"
#include "sensor/ui/AdvancedPageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;
using tarvik::ui::qs;

namespace {

// Below the key functions in their area; inside it the column captions, then one row per fire key.
constexpr QRect kFireModeGroup{0, 130, 400, 118};
// These offsets are relative to the group box. The group's own rectangle is relative to the
// operator key area and is moved into place in `build`.
constexpr int kFireHeaderTop = 16;
constexpr int kFireFirstRow = 38;
// Row k's top is 38 + (k - 1) × 25, which gives 38, 63 and 88 for the three fire keys.
constexpr int kFireRowStep = 25;
constexpr int kFireCaptionLeft = 8, kFireCaptionWidth = 90;
constexpr int kFireCountLeft = 100, kFireCountWidth = 60;
constexpr int kFireTimeLeft = 170, kFireTimeWidth = 76;
constexpr int kFireContinueLeft = 256, kFireContinueWidth = 140;

constexpr int kFireModeTerm = 45;
// Fire key k's row caption uses term 45 + k, computed in `applyLayout` as `kFireCountTerm + k -
// 1`: 46 for key 1, 48 for key 3.
constexpr int kFireCountTerm = 46; // 46 .. 48 the three fire keys
constexpr int kFireRepeatTerm = 49;
constexpr int kFireTimeTerm = 50;
constexpr int kFireContinueTerm = 51;

constexpr HintTexts kFireModeHint{
    "Rapid-fire keys: clicks per press (1 to 15), interval in ms (up to 4094), or repeat while held.",
    "连击键: 每次按下的连击次数(1到15), 间隔毫秒(最大4094), 或按住持续连发。",
    "連擊鍵: 每次按下的連擊次數(1到15), 間隔毫秒(最大4094), 或按住持續連發。"};

QComboBox* fireCount(PageHost& window, int k)
{
    return window.control<QComboBox>(QStringLiteral("cb_Fire%1Count").arg(k));
}
NumberEdit* fireTime(PageHost& window, int k)
{
    // `build` creates this edit as a `TIntEdit`; the cast reads it as a `NumberEdit` so that
    // `setValue` and `value` can be used.
    return static_cast<NumberEdit*>(window.control<QLineEdit>(QStringLiteral("edt_Fire%1Time").arg(k)));
}
QCheckBox* fireContinue(PageHost& window, int k)
{
    return window.control<QCheckBox>(QStringLiteral("cb_Fire%1Continue").arg(k));
}

} // namespace

void FireKeysPanel::build(PageHost& window, QWidget* sheet)
{
    auto* group = new QGroupBox(sheet);
    group->setObjectName(QStringLiteral("gbFireMode"));
    group->setGeometry(kFireModeGroup.translated(kOperatorKeyArea.topLeft()));
    setGroupHint(window, group, kFireModeHint);
    auto* repeat = new QLabel(group);
    repeat->setObjectName(QStringLiteral("lbl_Fire1Time"));
    // This label sits over the count column, 10 wider than the lists below it, and takes the
    // repeat term in `applyLayout`.
    repeat->setGeometry(kFireCountLeft, kFireHeaderTop, kFireCountWidth + 10, kOperatorRowHeight);
    auto* time = new QLabel(group);
    time->setObjectName(QStringLiteral("lbl_Fire2Time"));
    // The continue column has no caption: the time column's may run into it.
    time->setGeometry(kFireTimeLeft, kFireHeaderTop, kFireTimeWidth + 20, kOperatorRowHeight);
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        const int top = kFireFirstRow + (k - 1) * kFireRowStep;
        auto* caption = new QLabel(group);
        caption->setObjectName(QStringLiteral("lbl_Fire%1Count").arg(k));
        caption->setGeometry(kFireCaptionLeft, top, kFireCaptionWidth, kOperatorRowHeight);
        auto* count = new QComboBox(group);
        count->setObjectName(QStringLiteral("cb_Fire%1Count").arg(k));
        count->setGeometry(kFireCountLeft, top, kFireCountWidth, kOperatorRowHeight);
        // Item i reads "i + 1". `countItemOf` and `fireKeyFromControls` convert between that list
        // position and the setting.
        for (int item = 0; item < kFireCountItems; ++item)
            count->addItem(QString::number(item + 1));
        QObject::connect(count, &QComboBox::activated, group, [this, &window] {
            if (!m_shared.filling(window))
                TLSettingFireKey(window);
        });
        auto* interval = new TIntEdit(kFireTimeDigits, group);
        interval->setObjectName(QStringLiteral("edt_Fire%1Time").arg(k));
        interval->setGeometry(kFireTimeLeft, top, kFireTimeWidth, kOperatorRowHeight);
        QObject::connect(interval, &QLineEdit::textChanged, group, [this, &window, interval] {
            // A value that needs correcting is replaced, and the handler stops there. The
            // `setText` raises `textChanged` again, and that second pass finds nothing to correct
            // and applies the value.
            if (const auto corrected = correctFireTime(interval->text().toStdString())) {
                interval->setText(qs(*corrected)); // its own change applies it
                return;
            }
            if (!m_shared.filling(window))
                TLSettingFireKey(window);
        });
        auto* keep = new QCheckBox(group);
        keep->setObjectName(QStringLiteral("cb_Fire%1Continue").arg(k));
        keep->setGeometry(kFireContinueLeft, top, kFireContinueWidth, kOperatorRowHeight);
        // `toggled` also fires on `setChecked` from `show`; only the `filling` check keeps that
        // from starting a rewrite.
        QObject::connect(keep, &QCheckBox::toggled, group, [this, &window] {
            if (!m_shared.filling(window))
                TLSettingFireKey(window);
        });
    }
}

void FireKeysPanel::applyLayout(PageHost& window)
{
    auto* group = window.control<QGroupBox>(QStringLiteral("gbFireMode"));
    group->setFont(engineerFont());
    group->setTitle(engineerTerm(window, kFireModeTerm));
    window.control<QLabel>(QStringLiteral("lbl_Fire1Time"))->setText(engineerTerm(window, kFireRepeatTerm));
    window.control<QLabel>(QStringLiteral("lbl_Fire2Time"))->setText(engineerTerm(window, kFireTimeTerm));
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        window.control<QLabel>(QStringLiteral("lbl_Fire%1Count").arg(k))
            ->setText(engineerTerm(window, kFireCountTerm + k - 1));
        fireContinue(window, k)->setText(engineerTerm(window, kFireContinueTerm));
    }
}

void FireKeysPanel::show(PageHost& window,
                         const std::array<buttons::FireKeySetting, buttons::kFireKeyCount>& settings)
{
    for (int k = 1; k <= buttons::kFireKeyCount; ++k) {
        // The keys are numbered from 1, while the settings array starts at 0.
        const buttons::FireKeySetting& setting = settings[static_cast<std::size_t>(k - 1)];
        fireCount(window, k)->setCurrentIndex(countItemOf(setting));
        fireTime(window, k)->setValue(setting.interval);
        fireContinue(window, k)->setChecked(setting.continuous);
    }
}

void FireKeysPanel::TLSettingFireKey(PageHost& window)
{
    // All three keys are rebuilt from the controls on each change, not just the one the user
    // touched.
    std::array<buttons::FireKeySetting, buttons::kFireKeyCount> settings{};
    for (int k = 1; k <= buttons::kFireKeyCount; ++k)
        settings[static_cast<std::size_t>(k - 1)] =
            fireKeyFromControls(fireCount(window, k)->currentIndex(), fireTime(window, k)->value(),
                                fireContinue(window, k)->isChecked());
    auto rewrite = buttons::rewriteFireKeys(window.state().config.dataBuf, m_shared.names(window),
                                            window.language(), settings);
    // On failure nothing is committed and the other views are not updated, but the controls keep
    // what the user entered.
    if (!rewrite) {
        window.showMessage(qs(rewrite.error().message));
        return;
    }
    // After the commit, the Advanced page gets the same settings and the button grids are shown
    // again.
    m_shared.keys.commit(window, rewrite->dataBuf, rewrite->writes);
    m_shared.advanced.showFireKeys(window, settings);
    m_grids.show(window);
}

} // namespace tarvik::engineer::ui
