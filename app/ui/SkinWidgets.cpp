#include "app/ui/SkinWidgets.h"

#include "skin/pictures/SkinPictures.h"

#include <QEvent>
#include <QHash>
#include <QImage>
#include <QMouseEvent>

#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace tarvik::ui {

namespace {

// Picture `name` decoded into an image in the form the screen draws from, so that the pixmap takes it
// over without converting it; a null image for a picture the build lacks or cannot decode, with a
// message on stderr. Safe on any thread.
QImage skinImage(const std::string& name)
{
    const auto picture = skin::loadPicture(name);
    if (!picture) {
        std::fprintf(stderr, "%s\n", picture.error().message.c_str());
        return {};
    }
    QImage image(picture->width, picture->height, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    const auto rowBytes = static_cast<std::size_t>(picture->width) * 4;
    for (int y = 0; y < picture->height; ++y)
        std::memcpy(image.scanLine(y), picture->rgba.data() + static_cast<std::size_t>(y) * rowBytes,
                    rowBytes);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

// The pictures decoded so far, by letter-case-free name.
QHash<QString, QPixmap>& pixmaps()
{
    static QHash<QString, QPixmap> cache;
    return cache;
}

// Decodings started ahead by letter-case-free name, each taken once by skinPixmap. Only the
// user-interface thread touches the table; the decoding itself runs on the futures' threads.
std::map<QString, std::future<QImage>>& decodingsAhead()
{
    static std::map<QString, std::future<QImage>> decodings;
    return decodings;
}

// The size picture `name` is drawn at, known without decoding it.
std::optional<QSize> pictureSize(const QString& name)
{
    for (const skin::SkinPicture& picture : skin::skinPictures())
        if (name.compare(QLatin1String(picture.name.data(), static_cast<qsizetype>(picture.name.size())),
                         Qt::CaseInsensitive) == 0)
            return QSize(picture.width, picture.height);
    return std::nullopt;
}

QImage decodedImage(const QString& name, const QString& key)
{
    if (auto decoding = decodingsAhead().extract(key))
        return decoding.mapped().get();
    return skinImage(name.toStdString());
}

} // namespace

QSize skinPictureSize(const QString& name) { return pictureSize(name).value_or(QSize()); }

void decodeAhead(const QStringList& names)
{
    for (const QString& name : names) {
        const QString key = name.toLower();
        if (pixmaps().contains(key) || decodingsAhead().contains(key))
            continue;
        try {
            decodingsAhead().emplace(
                key, std::async(std::launch::async, [file = name.toStdString()] { return skinImage(file); }));
        } catch (const std::system_error&) {
            // No thread to spare: the picture is decoded when it is first shown.
        }
    }
}

QPixmap skinPixmap(const QString& name)
{
    const QString key = name.toLower();
    if (auto it = pixmaps().constFind(key); it != pixmaps().constEnd())
        return *it;
    QImage image = decodedImage(name, key);
    if (image.isNull())
        return {};
    // Handed over whole: the pixmap keeps the image's pixels instead of a second copy of them.
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmaps().insert(key, pixmap);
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
