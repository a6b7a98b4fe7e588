/*
 * Works out the window layout for a language. designFor decides which bar buttons, keys, combos,
 * confirm buttons and exit buttons are shown, then places them along a side bar for language 1 or
 * a top bar for any other language. stack gives each button a slot along a line with the shown
 * ones first, so they stand without gaps, and the hidden ones still get positions after them.
 * comboRow ranks combos the same way. keySlot and keyLabelSpot map key numbers onto a two-column
 * label grid.
 */
#include "Design.h"

#include "Geometry.h"

#include <vector>

namespace tarvik::skingen {

namespace {

// Hands out spots along a line: shown buttons first, in the given order, then the hidden ones, so
// that the shown buttons stand without gaps.
template <class Place>
void stack(const std::vector<int>& order, const std::array<bool, 13>& enabled, Place place)
{
    // One slot counter runs through both passes. With page buttons 3 and 12 hidden, the order
    // {1,2,3,4,5,11,12} gets slots 1→0, 2→1, 4→2, 5→3, 11→4, 3→5, 12→6.
    int slot = 0;
    for (int id : order)
        if (enabled[id])
            place(id, slot++);
    for (int id : order)
        if (!enabled[id])
            place(id, slot++);
}

// Counts the ids in `order` that are enabled; an id listed twice would be counted twice.
int shownCount(const std::vector<int>& order, const std::array<bool, 13>& enabled)
{
    int count = 0;
    for (int id : order)
        count += enabled[id] ? 1 : 0;
    return count;
}

// The ids index the 13-entry enabled array; entry 0 is never used.
const std::vector<int> kPageButtons = {1, 2, 3, 4, 5, 11, 12};
const std::vector<int> kFileButtons = {6, 7};
const std::vector<int> kLanguageButtons = {8, 9, 10};

void placeSideBar(Design& d)
{
    using namespace sidebar;
    stack(kPageButtons, d.barEnabled, [&](int id, int slot) {
        d.bar[id] = {kButtonX, kFirstButtonY + slot * kPitch};
    });
    const int pages = shownCount(kPageButtons, d.barEnabled);
    // This is the bottom edge of the last shown page button. With five shown it is kFirstButtonY +
    // 4 * kPitch plus one button height.
    d.pageButtonsEnd = kFirstButtonY + (pages - 1) * kPitch + kSetButtonSize.height();
    const int filesY = d.pageButtonsEnd + kGroupGap;
    stack(kFileButtons, d.barEnabled, [&](int id, int slot) {
        d.bar[id] = {kButtonX, filesY + slot * kPitch};
    });

    // Actions stack up from the bottom edge: exit, then the confirm buttons.
    std::array<bool, 13> actionEnabled{};
    // Ids 1 to 4 of stack's 13-entry array are reused here for the framed exit and the three
    // confirm buttons. Confirm 1 (id 2) is always shown.
    actionEnabled[1] = d.framedExitEnabled;
    actionEnabled[2] = true;
    actionEnabled[3] = d.confirm2Enabled;
    actionEnabled[4] = d.confirm3Enabled;
    std::array<QPoint, 13> action{};
    stack({1, 2, 3, 4}, actionEnabled, [&](int id, int slot) {
        // Slot 0 has its bottom at kActionBottom, and each later slot sits one pitch higher. On
        // the side bar the framed exit takes slot 0 and confirm 1 takes slot 1, while the hidden
        // confirms 2 and 3 take slots 2 and 3.
        action[id] = {kActionX, kActionBottom - kButtonSize.height() - slot * kPitch};
    });
    d.framedExit = action[1];
    d.confirm1 = action[2];
    d.confirm2 = action[3];
    d.confirm3 = action[4];

    // Language buttons above the shown actions.
    const int actionsTop = kActionBottom - shownCount({1, 2, 3, 4}, actionEnabled) * kPitch + 9;
    const int languagesY = actionsTop - kGroupGap - 3 * kPitch + 9;
    // On the side bar every language button is disabled, so all three are placed as hidden ones in
    // slots 0 to 2.
    stack(kLanguageButtons, d.barEnabled, [&](int id, int slot) {
        d.bar[id] = {kButtonX, languagesY + slot * kPitch};
    });

    // The content area is the window to the right of the side bar, and each picture is centred in
    // it.
    const int contentLeft = kWidth;
    const int contentWidth = kWindowSize.width() - kWidth;
    d.keyPicture = {contentLeft + (contentWidth - kKeyPictureSize.width()) / 2,
                    (kWindowSize.height() - kKeyPictureSize.height()) / 2};
    d.pagePicture = {contentLeft + (contentWidth - kPagePictureSize.width()) / 2,
                     (kWindowSize.height() - kPagePictureSize.height()) / 2};
    // The update picture is centred vertically by firmware::kBlockHeight, not by its own height.
    d.updatePicture = {contentLeft + (contentWidth - kUpdateSize.width()) / 2,
                       (kWindowSize.height() - firmware::kBlockHeight) / 2};
    d.gunPicture = {contentLeft + (contentWidth - kGunPictureSize.width()) / 2,
                    (kWindowSize.height() - kGunPictureSize.height()) / 2};
}

void placeTopBar(Design& d)
{
    using namespace topbar;
    stack(kPageButtons, d.barEnabled, [&](int id, int slot) {
        d.bar[id] = {kLeftX + slot * kPitch, kRow2Y};
    });
    stack(kFileButtons, d.barEnabled, [&](int id, int slot) {
        // Slot 1 ends at kRightEdge and slot 0 sits one pitch to its left, so button 6 stands left
        // of button 7.
        d.bar[id] = {kRightEdge - kSetButtonSize.width() - (1 - slot) * kPitch, kRow2Y};
    });
    const int languagesRight = kExitIconSpot.x() - 22;
    stack(kLanguageButtons, d.barEnabled, [&](int id, int slot) {
        // The language row ends 22 pixels left of the exit icon, and slot 2 is its rightmost spot.
        d.bar[id] = {languagesRight - kSetButtonSize.width() - (2 - slot) * kPitch, kRow1Y};
    });

    // Confirm buttons at the right end of the footer strip; the framed exit, when shown, left of them.
    const int pitch = kButtonSize.width() + 8;
    // These spots are fixed whatever is enabled. The framed exit gets a spot even though the top
    // bar hides it.
    const int right = kRightEdge - kButtonSize.width();
    d.confirm3 = {right, kFooterButtonY};
    d.confirm2 = {right - pitch, kFooterButtonY};
    d.confirm1 = {right - 2 * pitch, kFooterButtonY};
    d.framedExit = {right - 3 * pitch, kFooterButtonY};

    const int contentTop = kHeight;
    // The content area lies between the top bar and the footer strip.
    const int contentHeight = kFooterY - kHeight;
    d.keyPicture = {(kWindowSize.width() - kKeyPictureSize.width()) / 2,
                    contentTop + (contentHeight - kKeyPictureSize.height()) / 2};
    d.pagePicture = {(kWindowSize.width() - kPagePictureSize.width()) / 2,
                     contentTop + (contentHeight - kPagePictureSize.height()) / 2};
    d.updatePicture = {(kWindowSize.width() - kUpdateSize.width()) / 2,
                       contentTop + (contentHeight - firmware::kBlockHeight) / 2};
    // Unlike the other pictures, the gun picture is centred in the full window height rather than
    // in the content area.
    d.gunPicture = {(kWindowSize.width() - kGunPictureSize.width()) / 2,
                    (kWindowSize.height() - kGunPictureSize.height()) / 2};
}

} // namespace

int Design::shownComboCount() const
{
    int count = 0;
    for (int k = 1; k <= 8; ++k)
        count += comboEnabled[k] ? 1 : 0;
    return count;
}

// A shown combo's row is the number of shown combos before it. A hidden combo comes after all
// shown ones, in order. Language 2 shows 2 and 8, so combo 2 goes to row 0, combo 8 to row 1,
// combo 1 to row 2 and combo 3 to row 3.
int Design::comboRow(int combo) const
{
    int row = 0;
    for (int k = 1; k <= 8; ++k)
        if (comboEnabled[k] && k < combo)
            ++row;
    if (comboEnabled[combo])
        return row;
    row = shownComboCount();
    for (int k = 1; k < combo; ++k)
        if (!comboEnabled[k])
            ++row;
    return row;
}

Design designFor(int language)
{
    Design d;
    d.language = language;
    // Language 1 gets the side bar, and any other value gets the top bar.
    d.topBar = language != 1;

    // Bar buttons 3 and 12 are never enabled, and buttons 8 to 10 follow the top bar.
    for (int id : {1, 2, 4, 5, 6, 7, 11})
        d.barEnabled[id] = true;
    for (int id : {8, 9, 10})
        d.barEnabled[id] = d.topBar;
    for (int key = 1; key <= 7; ++key)
        d.keyEnabled[key] = true;
    d.keyEnabled[9] = d.topBar;
    // Combo 1 is shown only for language 3.
    d.comboEnabled[1] = language == 3;
    d.comboEnabled[2] = true;
    d.comboEnabled[8] = d.topBar;
    d.confirm2Enabled = d.topBar;
    d.confirm3Enabled = d.topBar;
    d.framedExitEnabled = !d.topBar;
    d.exitIcon = kExitIconSpot;

    if (d.topBar)
        placeTopBar(d);
    else
        placeSideBar(d);
    return d;
}

KeySlot keySlot(int key)
{
    // Left column: left button, wheel, forward, backward; right column: right button, CPI up and
    // down, the top button. The keys no shipped layout shows share the last row.
    static constexpr KeySlot kSlots[13] = {{0, 0}, {0, 0}, {1, 0}, {0, 1}, {0, 3}, {0, 2}, {1, 1},
                                           {1, 2}, {0, 4}, {1, 3}, {1, 4}, {0, 4}, {1, 4}};
    // Key must be 0 to 12. Keys 8 and 11 share column 0 row 4, and keys 10 and 12 share column 1
    // row 4.
    return kSlots[key];
}

QPoint keyLabelSpot(int key)
{
    const KeySlot slot = keySlot(key);
    // Key 4 maps to column 0 row 3, so its label sits at kLeftColumnX, kFirstRowY + 3 * kRowPitch.
    return {slot.column == 0 ? keypage::kLeftColumnX : keypage::kRightColumnX,
            keypage::kFirstRowY + slot.row * keypage::kRowPitch};
}

} // namespace tarvik::skingen
