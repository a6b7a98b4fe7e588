#pragma once
// The answers of the mouse to the first polling step, asked on a worker thread while the program
// starts and the window is built.
#include "window/ui/MainWindow.h"

#include <QEventLoop>

#include <deque>
#include <mutex>
#include <thread>

namespace tarvik::ui {

// The worker asks in the order the first polling step asks, with a link of its own; each answer is
// taken once, by the step that would have asked it, and the link's handles go to the window's link
// once the worker is done.
struct MainWindow::FirstContact
{
    // Starts the worker on `service` for a window in `state`.
    FirstContact(device::HidService& service, shell::ShellState state);
    ~FirstContact(); // waits for the worker
    FirstContact(const FirstContact&) = delete;
    FirstContact& operator=(const FirstContact&) = delete;

    // Waits for the worker, keeping the window's events going meanwhile.
    void await();

    device::HidService& service;
    device::DeviceLink link;
    device::PrecisePause pause;
    device::CommandProtocol protocol;

    std::optional<std::array<shell::CountPass, shell::kCountPasses>> passes;
    std::deque<bool> finds; // FindDevice for each target tried, in order
    std::optional<device::DeviceQueryResult> query;
    std::optional<std::array<std::uint8_t, 12>> identity;
    std::optional<Result<config::DeviceImage>> image;

    std::mutex mutex;              // guards the two below
    bool done = false;             // the worker has asked everything it will ask
    QEventLoop* waiting = nullptr; // the event loop of the step that waits for the answers
    std::thread worker;

private:
    void ask(shell::ShellState state);
};

} // namespace tarvik::ui
