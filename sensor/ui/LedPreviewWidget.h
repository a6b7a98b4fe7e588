#pragma once
// A small animated picture of the mouse with its LEDs lit as the chosen mode, colours and breathing
// speed light them (`ledPreviewFrame`). Its timer runs only while the widget is on the screen.
#include "sensor/LedPreview.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace tarvik::sensor::ui {

class LedPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFrameIntervalMs = 40;

    explicit LedPreviewWidget(QWidget* parent);

    void setInput(const LedPreviewInput& input);
    const LedPreviewInput& input() const { return m_input; }
    bool animating() const { return m_timer.isActive(); }

    // The picture at `timeMs` for `input` in a widget of `size`.
    static QImage frameImage(const LedPreviewInput& input, std::int64_t timeMs, QSize size);
    // Where LED `led` (0-based) of `count` is drawn in a picture of `size`.
    static QPointF ledCentre(int led, int count, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    LedPreviewInput m_input;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace tarvik::sensor::ui
