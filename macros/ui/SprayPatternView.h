#pragma once
// The gun page's spray pattern: the path of the selected gun's fire macros, drawn over the page's
// pattern area and redrawn when a value changes. It paints only when asked; no timer runs.
#include "macros/SprayPattern.h"

#include <QWidget>

#include <vector>

namespace tarvik::macros::ui {

class SprayPatternView final : public QWidget
{
public:
    explicit SprayPatternView(QWidget* parent);

    void setPath(std::vector<SprayPoint> path);
    const std::vector<SprayPoint>& path() const { return m_path; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<SprayPoint> m_path;
};

} // namespace tarvik::macros::ui
