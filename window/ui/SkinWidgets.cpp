#include "window/ui/SkinWidgets.h"

#include "skin/pictures/SkinPictures.h"

#include <QHash>
#include <QImage>
#include <QEvent>
#include <QMouseEvent>

#include <cstdio>
#include <optional>
#include <utility>

namespace tarvik::ui {

namespace {

// The size picture `name` is drawn at, known without decoding it.
std::optional<QSize> pictureSize(const QString& name)
{
    for (const skin::SkinPicture& picture : skin::skinPictures())
        if (name.compare(QLatin1String(picture.name.data(), static_cast<qsizetype>(picture.name.size())),
                         Qt::CaseInsensitive) == 0)
            return QSize(picture.width, picture.height);
    return std::nullopt;
}

} // namespace

QSize skinPictureSize(const QString& name) { return pictureSize(name).value_or(QSize()); }

QPixmap skinPixmap(const QString& name)
{
    static QHash<QString, QPixmap> cache;
    const QString key = name.toLower();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // Decoded straight into an image of its own, handed over whole: the pixmap converts it in place
    // instead of keeping a second copy of every picture.
    QImage image;
    const Status decoded = skin::loadPictureInto(name.toStdString(), [&image](int width, int height) {
        image = QImage(width, height, QImage::Format_RGBA8888); // rows of width * 4 bytes, back to back
        return image.isNull() ? nullptr : image.bits();
    });
    if (!decoded) {
        std::fprintf(stderr, "%s\n", decoded.error().message.c_str());
        return {};
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    cache.insert(key, pixmap);
    return pixmap;
}

namespace {

void showPicture(QLabel* image, const QString& name)
{
    const QPixmap pixmap = skinPixmap(name);
    image->setPixmap(pixmap);
    image->resize(pixmap.size());
}

// Puts a hidden label's picture in when the label is next shown: the pictures of pages nobody has
// opened yet are not decoded, which keeps the start-up short and small. It stays with its label and
// is armed again whenever a picture is chosen while the label is hidden.
class PictureOnShow final : public QObject
{
public:
    explicit PictureOnShow(QLabel* image) : QObject(image) { image->installEventFilter(this); }
    void arm(bool armed) { m_armed = armed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && std::exchange(m_armed, false)) {
            auto* image = static_cast<QLabel*>(watched);
            showPicture(image, pictureOf(image));
        }
        return false;
    }

private:
    bool m_armed = false;
};

} // namespace

void SetPicture(QLabel* image, const QString& name)
{
    if (!image)
        return;
    image->setProperty("picture", name);
    auto* onShow = image->findChild<PictureOnShow*>(QString(), Qt::FindDirectChildrenOnly);
    const std::optional<QSize> size = pictureSize(name);
    if (image->isVisible() || !size) {
        if (onShow)
            onShow->arm(false);
        showPicture(image, name);
        return;
    }
    // Placed at its size now, drawn when shown; an older picture is let go at once.
    image->setPixmap(QPixmap());
    image->resize(*size);
    if (!onShow)
        onShow = new PictureOnShow(image);
    onShow->arm(true);
}

QString pictureOf(const QLabel* image) { return image ? image->property("picture").toString() : QString(); }

HoverLabel::HoverLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAlignment(Qt::AlignCenter);
    setMouseTracking(true);
}

QString panelEntryStyle(const QString& normal)
{
    return QStringLiteral("QLabel { %1 } QLabel:hover { color: white; background: palette(highlight); }").arg(normal);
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
