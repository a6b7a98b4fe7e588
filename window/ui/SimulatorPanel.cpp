/*
 * Builds a small always-on-top tool window with a status label, one button for each simulated
 * action and an edit for faults. Each button calls the SimulatedHidService passed in and writes
 * what happened into the status label. The panel holds that service by reference, so the service
 * must outlive it.
 */
#include "window/ui/SimulatorPanel.h"

#include "device/sim/SimulatedHidService.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvik::ui {

SimulatorPanel::SimulatorPanel(device::SimulatedHidService& simulation, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_simulation(simulation)
{
    setObjectName(QStringLiteral("SimulatorPanel"));
    setWindowTitle(QStringLiteral("Simulated mouse"));
    auto* layout = new QVBoxLayout(this);
    auto* status = new QLabel(QStringLiteral("Mouse plugged in"), this);
    status->setWordWrap(true);
    status->setObjectName(QStringLiteral("lbl_SimStatus"));
    layout->addWidget(status);

    // Each button is a child of the panel with an object name, and its click runs `action` with
    // the panel as context, so the connection ends when the panel goes.
    auto add = [&](const char* name, const QString& caption, auto action) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button);
        return button;
    };
    add("btn_SimUnplug", QStringLiteral("Unplug the mouse"), [this, status] {
        m_simulation.unplug();
        status->setText(QStringLiteral("Mouse unplugged"));
    });
    add("btn_SimReplug", QStringLiteral("Plug the mouse in"), [this, status] {
        m_simulation.replug();
        status->setText(QStringLiteral("Mouse plugged in"));
    });
    add("btn_SimOtherDevice", QStringLiteral("Plug in another HID device"), [this, status] {
        ++m_otherDevices;
        // The counter goes up first, so the first added device is named "sim:keyboard-1", the next
        // "sim:keyboard-2", and so on.
        m_simulation.addInterface({"sim:keyboard-" + std::to_string(m_otherDevices), 0x046D, 0xC31C, 0, 9});
        status->setText(QStringLiteral("%1 other HID device(s) plugged in").arg(m_otherDevices));
    });
    add("btn_SimCpiKey", QStringLiteral("Press the mouse's CPI key"),
        [this] { m_simulation.pressMouseKey(device::SimulatedHidService::MouseKey::Cpi); });
    add("btn_SimProfileKey", QStringLiteral("Press the mouse's profile key"),
        [this] { m_simulation.pressMouseKey(device::SimulatedHidService::MouseKey::Profile); });
    // Faults the mouse makes from now on, as --sim-fault takes them: "unplug@40,drop@3".
    auto* faults = new QLineEdit(this);
    faults->setObjectName(QStringLiteral("edt_SimFaults"));
    faults->setPlaceholderText(QStringLiteral("unplug@N, refuse@N, drop@N, garbage@N"));
    layout->addWidget(faults);
    add("btn_SimFaults", QStringLiteral("Make these faults"), [this, status, faults] {
        // The text is trimmed before it is parsed. When parsing fails, the status shows the
        // parser's message and no faults are injected.
        const auto parsed = device::parseSimFaults(faults->text().trimmed().toStdString());
        if (!parsed) {
            status->setText(QString::fromStdString(parsed.error().message));
            adjustSize(); // room for the whole message
            return;
        }
        m_simulation.injectFaults(*parsed);
        // The status repeats the trimmed text as typed, not the parsed faults.
        status->setText(QStringLiteral("Faults to come: %1").arg(faults->text().trimmed()));
    });
    auto* hint = new QLabel(QStringLiteral("F9 shows or hides this panel."), this);
    // A disabled label is drawn greyed, which marks it as a hint and not a control.
    hint->setEnabled(false);
    layout->addWidget(hint);
}

} // namespace tarvik::ui
