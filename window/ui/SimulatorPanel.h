#pragma once
// A small window for trying the program without a mouse: unplug and replug the simulated mouse,
// plug in another HID device, press the mouse's own CPI and profile keys, make it misbehave.
#include <QWidget>

namespace tarvik::device {
class SimulatedHidService;
}

namespace tarvik::ui {

class SimulatorPanel : public QWidget
{
    Q_OBJECT
public:
    SimulatorPanel(device::SimulatedHidService& simulation, QWidget* parent);

private:
    device::SimulatedHidService& m_simulation;
    int m_otherDevices = 0;
};

} // namespace tarvik::ui
