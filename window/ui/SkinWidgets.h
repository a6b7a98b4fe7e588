#pragma once
// The skinned controls: pictures from the compiled-in skin, and the transparent labels that lie on
// top of them and take the mouse.
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace tarvik::ui {

// The compiled-in picture `name` (any letter case). Decoded once and kept; a picture the build lacks
// gives an empty pixmap and a message on stderr.
QPixmap skinPixmap(const QString& name);

// The size picture `name` is drawn at, known without decoding it; an empty size for a picture the
// build lacks.
QSize skinPictureSize(const QString& name);

// Shows picture `name` in `image` at its own size; the control keeps its place. The name stays on
// the control as the property "picture", so tests and hover code can tell which state it shows.
void SetPicture(QLabel* image, const QString& name);
QString pictureOf(const QLabel* image);

// A transparent text label that reports the mouse: the clickable part of a picture button.
class HoverLabel : public QLabel
{
    Q_OBJECT
public:
    explicit HoverLabel(QWidget* parent);

signals:
    void entered();
    void left();
    void clicked();
    void doubleClicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// The style of a text button of the macro and gun pages' panels: `normal` (style declarations),
// and white text on the system highlight colour while the mouse is over it.
QString panelEntryStyle(const QString& normal);

// A picture with its label on top, both children of one page.
struct PictureButton
{
    QLabel* image = nullptr;
    HoverLabel* label = nullptr;

    // Image at `x`, `y` with its picture's size; the label covers it exactly.
    void place(int x, int y) const;
    void setShown(bool shown) const;
};

// "Btn_Main_1" -> "Img_Main_1", "Key3" -> "Img_Key3": the picture under a clickable label.
QString imageNameOfLabel(const QString& labelName);

// Creates picture `imageName` and label `labelName` on `page` (label above the picture).
PictureButton makePictureButton(QWidget* page, const QString& labelName, const QString& picture);

} // namespace tarvik::ui
