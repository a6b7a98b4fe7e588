#include "app/ui/SkinWidgets.h"

#include "skin/pictures/SkinPictures.h"

#include <QHash>
#include <QImage>
#include <QMouseEvent>

#include <cstdio>

namespace tarvik::ui {

QPixmap skinPixmap(const QString& name)
{
    static QHash<QString, QPixmap> cache;
    const QString key = name.toLower();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const auto picture = skin::loadPicture(name.toStdString());
    if (!picture) {
        std::fprintf(stderr, "%s\n", picture.error().message.c_str());
        return {};
    }
    const QImage image(picture->rgba.data(), picture->width, picture->height, picture->width * 4,
                       QImage::Format_RGBA8888);
    QPixmap pixmap = QPixmap::fromImage(image.copy()); // copy: the decoded bytes go away
    cache.insert(key, pixmap);
    return pixmap;
}

void SetPicture(QLabel* image, const QString& name)
{
    if (!image)
        return;
    const QPixmap pixmap = skinPixmap(name);
    image->setPixmap(pixmap);
    image->resize(pixmap.size());
    image->setProperty("picture", name);
}

QString pictureOf(const QLabel* image) { return image ? image->property("picture").toString() : QString(); }

HoverLabel::HoverLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignCenter);
    setMouseTracking(true);
}

void HoverLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit entered();
}

void HoverLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    emit left();
}

void HoverLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void HoverLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void HoverLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit doubleClicked();
}

void PictureButton::place(int x, int y) const
{
    image->move(x, y);
    label->setGeometry(image->geometry());
}

void PictureButton::setShown(bool shown) const
{
    image->setVisible(shown);
    label->setVisible(shown);
}

QString imageNameOfLabel(const QString& labelName)
{
    QString name = labelName;
    if (name.startsWith(QLatin1String("Btn_")))
        name.remove(0, 4);
    return QStringLiteral("Img_") + name;
}

PictureButton makePictureButton(QWidget* page, const QString& labelName, const QString& picture)
{
    PictureButton button;
    button.image = new QLabel(page);
    button.image->setObjectName(imageNameOfLabel(labelName));
    SetPicture(button.image, picture);
    button.label = new HoverLabel(page);
    button.label->setObjectName(labelName);
    button.label->setGeometry(button.image->geometry());
    return button;
}

} // namespace tarvik::ui
