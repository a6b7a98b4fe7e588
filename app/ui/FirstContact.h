#pragma once
// The answers of the mouse to the first polling step, asked while the window is built.
#include "app/ui/MainWindow.h"

#include <QEventLoop>

#include <atomic>
#include <deque>
#include <thread>

namespace tarvik::ui {

// The answers of the first contact with the mouse, asked on a worker thread in the order the first
// polling step asks them; each is taken once, by the step that would have asked it.
struct MainWindow::FirstContact
{
    std::optional<std::array<shell::CountPass, shell::kCountPasses>> passes;
    std::deque<bool> finds; // FindDevice for each target tried, in order
    std::optional<device::DeviceQueryResult> query;
    std::optional<std::array<std::uint8_t, 12>> identity;
    std::optional<Result<config::DeviceImage>> image;

    std::atomic<bool> done{false};
    QEventLoop* waiting = nullptr; // the event loop of the step that waits for the answers
    std::thread worker;
};

} // namespace tarvik::ui
