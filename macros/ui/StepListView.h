#pragma once
// `LB_macro`: the owner-drawn step list. Its items carry no text; item i draws step line i + 1 of
// the open macro with its icon (delay, press, release, move, repeat start, repeat stop).
#include <QListWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::ui {
class PageHost;
}

namespace tarvik::macros::ui {

class StepListView final : public QListWidget
{
public:
    StepListView(QWidget* parent, const QString& objectName);

    // Shows `lines` (line 0 the delay-mode line) and selects `selected` (scrolled into view).
    void showLines(std::vector<std::string> lines, std::optional<std::size_t> selected);
    const std::vector<std::string>& lines() const { return m_lines; }
    // The text drawn for step line `line`: a key step is followed by what the key types on this
    // machine's layout where the two differ ("Y → Z" for the German key at Y).
    QString stepText(std::size_t line) const;
    std::optional<std::size_t> selectedItem() const;
    void setRowHeight(int height);

private:
    std::vector<std::string> m_lines;
    int m_rowHeight = 20;
};

// The delay dialog ("TForm5") of a step list's Edit on a delay: the corrected delay typed, nothing
// when it was closed or left empty.
std::optional<std::uint16_t> askStepDelay(tarvik::ui::PageHost& window);

} // namespace tarvik::macros::ui
