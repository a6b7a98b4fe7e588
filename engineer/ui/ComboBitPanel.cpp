/*
 * Builds the Combo Bit group on the gun tab: one list per combo function and a last one for the
 * gun keys, each offering the kComboBitChoices bytes as hex items. show selects each list from the
 * bits derived from the buttons' current codes, passing the lists' present selections in as the
 * starting parameters. Choosing an item in any list recomputes the button codes with
 * applyComboBits from every list's selection, then commits the new DataBuf and its writes through
 * the shared keys. m_lists follows kComboBitLists, so its first kComboFunctionCount entries are
 * the functions and its last is the gun list.
 */
#include "engineer/ui/ComboBitPanel.h"

#include "window/ui/PageHost.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <iterator>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;

namespace {

constexpr QRect kComboBitGroup{8, 292, 300, 220};
constexpr int kCaptionWidth = 110;

// The combo-bit lists in the order of `buttons::ComboFunction`, then the gun keys' list.
struct ComboBitList
{
    const char* name;
    const char* caption;
};
constexpr ComboBitList kComboBitLists[] = {
    {"cb_MidCom", "Middle Key:"}, {"cb_BackCom", "Backward:"}, {"cb_ForwardCom", "Forward:"},
    {"cb_CPICom", "CPI Loop:"},   {"cb_CPIICom", "CPI +:"},    {"cb_CPIDCom", "CPI -:"},
    {"cb_GunCom", "Gun Key:"},
};
// Guarantees that m_lists.back() is the gun list and that functionBits' indexes line up with the
// functions.
static_assert(std::size(kComboBitLists) == buttons::kComboFunctionCount + 1);

constexpr FixedCaption kCaptions[] = {{"gbComboBit", "Combo Bit"}};

constexpr HintTexts kComboBitHint{
    "The combo bit each function's buttons carry in their last code byte (0x08 long press, 0x02 chord).",
    "各功能按键代码末字节的组合位（0x08长按，0x02组合键）。",
    "各功能按鍵代碼末位元組的組合位（0x08長按，0x02組合鍵）。"};

QStringList comboBitItems()
{
    QStringList items;
    for (std::uint8_t bit : buttons::kComboBitChoices)
        items << QStringLiteral("0x") + QStringLiteral("%1").arg(bit, 2, 16, QLatin1Char('0')).toUpper();
    return items;
}

std::uint8_t chosenBit(const QComboBox* list)
{
    // A list with no selection (-1) is read as the first choice.
    return buttons::kComboBitChoices[static_cast<std::size_t>(std::max(0, list->currentIndex()))];
}

} // namespace

void ComboBitPanel::build(PageHost& window, QWidget* tab)
{
    QWidget* page = window.page(shell::Page::Engineer);
    QGroupBox* bits = addGunTabGroup(window, tab, "gbComboBit", kComboBitGroup, kComboBitHint);
    for (std::size_t i = 0; i < std::size(kComboBitLists); ++i) {
        // Rows are kGunTabRow apart, moved down 2 pixels and made 4 pixels shorter than the row.
        const int y = kGunTabFirstRow + static_cast<int>(i) * kGunTabRow + 2;
        auto* caption = new QLabel(QLatin1String(kComboBitLists[i].caption), bits);
        caption->setGeometry(8, y, kCaptionWidth, kGunTabRow - 4);
        QComboBox* list = addGunTabList(bits, QLatin1String(kComboBitLists[i].name), comboBitItems(),
                                        QRect(8 + kCaptionWidth, y, 100, kGunTabRow - 4));
        // activated fires only on a user choice, not on setCurrentIndex, so show's selections do
        // not set off a rewrite.
        QObject::connect(list, &QComboBox::activated, page, [this, &window] { TLRefreshComboEn(window); });
        m_lists.push_back(list);
    }
}

void ComboBitPanel::applyLayout(PageHost& window) { applyFixedCaptions(window, kCaptions); }

std::array<std::uint8_t, buttons::kComboFunctionCount> ComboBitPanel::functionBits() const
{
    std::array<std::uint8_t, buttons::kComboFunctionCount> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = chosenBit(m_lists[i]);
    return bits;
}

std::uint8_t ComboBitPanel::gunBit() const { return chosenBit(m_lists.back()); }

void ComboBitPanel::show(PageHost& window)
{
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    buttons::CodeParameters current;
    // The lists' present choices are passed in as the starting combo bits and gun carry-over.
    current.comboBits = functionBits();
    current.gunCarryOver = gunBit();
    const buttons::CodeParameters derived = buttons::deriveComboParameters(
        dataBuf, buttons::buttonNames(dataBuf, m_shared.context(window)), window.language(), current);
    const auto select = [](QComboBox* list, std::uint8_t bit) {
        const auto* found = std::ranges::find(buttons::kComboBitChoices, bit);
        // A derived bit that is not one of the choices leaves that list's selection unchanged.
        if (found != buttons::kComboBitChoices.end())
            list->setCurrentIndex(static_cast<int>(found - buttons::kComboBitChoices.begin()));
    };
    for (std::size_t i = 0; i < derived.comboBits.size(); ++i)
        select(m_lists[i], derived.comboBits[i]);
    select(m_lists.back(), derived.gunCarryOver);
}

void ComboBitPanel::TLRefreshComboEn(PageHost& window)
{
    window.HideAllMenu();
    const config::DataBuf& dataBuf = window.state().config.dataBuf;
    auto rewrite = buttons::applyComboBits(dataBuf, buttons::buttonNames(dataBuf, m_shared.context(window)),
                                           window.language(), functionBits(), gunBit());
    // On an error the message is shown and nothing is committed, though the list keeps the choice
    // the user made.
    if (!rewrite) {
        window.showMessage(QString::fromStdString(rewrite.error().message));
        return;
    }
    m_shared.commit(window, rewrite->dataBuf, rewrite->writes);
}

} // namespace tarvik::engineer::ui
