#pragma once
// The placement of one shipped layout (1: main bar down the left side; 2 and 3: main bar along the
// top edge), in window coordinates. The layout texts are written from it and the pictures of the
// layout's language are drawn to match it.

#include <QPoint>

#include <array>

namespace tarvik::skingen {

struct Design
{
    int language = 1;
    bool topBar = false;

    // Switches: which optional controls the layout shows.
    std::array<bool, 13> barEnabled{};  // Btn_B1 .. Btn_B12 (index 0 unused)
    std::array<bool, 13> keyEnabled{};  // layout keys Key1 .. Key12 (index 0 unused)
    std::array<bool, 9> comboEnabled{}; // ComboKey1 .. ComboKey8 (index 0 unused)
    bool confirm2Enabled = false;       // Btn_A3
    bool confirm3Enabled = false;       // Btn_A5
    bool framedExitEnabled = false;     // Btn_A6

    // Main bar and action buttons.
    std::array<QPoint, 13> bar{};        // Btn_B1 .. Btn_B12
    QPoint confirm1, confirm2, confirm3; // Btn_A2, Btn_A3, Btn_A5
    QPoint exitIcon;                     // Btn_A4
    QPoint framedExit;                   // Btn_A6
    int pageButtonsEnd = 0;              // side bar: bottom of the last shown page button

    // Page pictures.
    QPoint keyPicture;    // P1
    QPoint pagePicture;   // P2, P3, P4
    QPoint updatePicture; // P5
    QPoint gunPicture;    // P6

    int shownComboCount() const;
    // Row of combo switch k (1..8) in the list under the mouse: shown switches first, in order.
    int comboRow(int combo) const;
};

// Layout 1, 2 or 3.
Design designFor(int language);

// Label column (0 left, 1 right) and row of layout key k (1..12) on the key page picture.
struct KeySlot
{
    int column;
    int row;
};
KeySlot keySlot(int key);
QPoint keyLabelSpot(int key); // relative to the key page picture

} // namespace tarvik::skingen
