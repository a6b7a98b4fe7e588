#pragma once
// Every page module of the window, in the order they attach (the program and the window tests
// build the same window).
namespace tarvik::ui {

class MainWindow;

// Adds every subsystem's page module to `window`; call before FormCreate.
void addPageModules(MainWindow& window);

} // namespace tarvik::ui
