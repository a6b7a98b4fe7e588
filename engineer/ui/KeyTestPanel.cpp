/*
 * Builds the operator tab's test group: four disabled check boxes in a row below the rapid-fire
 * keys, which the user cannot tick. applyLayout sets the group title and the first box's caption
 * from engineer terms, while the other three boxes keep their fixed captions.
 */
#include "engineer/ui/KeyTestPanel.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerLayout.h"
#include "engineer/ui/EngineerText.h"
#include "engineer/ui/OperatorKeysShared.h"

#include <QCheckBox>
#include <QGroupBox>

#include <iterator>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;

namespace {

// Below the rapid-fire keys in the key area.
constexpr QRect kTestGroup{0, 254, 400, 50};

// These are the terms for the group title and for the first box's caption.
constexpr int kTestTerm = 135;
constexpr int kProfileTestTerm = 136;

// The boxes, of which the first one's caption is a term.
constexpr const char* kTestBoxes[] = {"cb_ProfileTest", "cb_CPITest", "cb_CPIITest", "cb_CPIDTest"};
// A null caption is filled later by applyLayout. This array and the widths are read by the same
// index as kTestBoxes, so all three must keep the same length.
constexpr const char* kTestCaptions[] = {nullptr, "CPI", "CPI +", "CPI -"};
constexpr int kTestBoxWidths[] = {160, 66, 72, 72};

constexpr HintTexts kTestHint{"Shows which CPI and profile keys the firmware detects; not editable here.",
                              "显示固件侦测到的CPI与按键模式切换键; 此处不可修改。",
                              "顯示韌體偵測到的CPI與按鍵模式切換鍵; 此處不可修改。"};

} // namespace

void KeyTestPanel::build(PageHost& window, QWidget* sheet)
{
    auto* group = new QGroupBox(sheet);
    group->setObjectName(QStringLiteral("gbTest"));
    // kTestGroup is relative to the key area, so the group lands at the area's top-left plus (0,
    // 254).
    group->setGeometry(kTestGroup.translated(kOperatorKeyArea.topLeft()));
    setGroupHint(window, group, kTestHint);
    // Boxes run left to right with a 4-pixel gap, starting at x 8, 172, 242 and 318.
    int left = 8;
    for (std::size_t i = 0; i < std::size(kTestBoxes); ++i) {
        auto* box = new QCheckBox(group);
        box->setObjectName(QLatin1String(kTestBoxes[i]));
        if (kTestCaptions[i])
            box->setText(QLatin1String(kTestCaptions[i]));
        box->setGeometry(left, 20, kTestBoxWidths[i], kOperatorRowHeight);
        box->setEnabled(false);
        left += kTestBoxWidths[i] + 4;
    }
}

void KeyTestPanel::applyLayout(PageHost& window)
{
    auto* group = window.control<QGroupBox>(QStringLiteral("gbTest"));
    group->setFont(engineerFont());
    group->setTitle(engineerTerm(window, kTestTerm));
    window.control<QCheckBox>(QStringLiteral("cb_ProfileTest"))
        ->setText(engineerTerm(window, kProfileTestTerm));
}

} // namespace tarvik::engineer::ui
