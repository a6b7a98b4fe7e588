/*
 * Shows the program's dialogs and its busy indicator. Each asking or telling function first checks
 * a hook kept in a function-local static; once a setter has stored one, the hook answers and no
 * window opens. The message window is drawn from skin pictures, with OK and an optional second
 * button, and reports only whether that second button was pressed. BusyWindow is a separate
 * top-level window over the main window: showBusy and hideBusy pair up, its timer id marks whether
 * it is shown, and each tick turns the spoke ring one step.
 */
#include "window/ui/Dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>

#include "window/ui/SkinWidgets.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace tarvik::ui {

namespace {

// Each hook is built on first use, so no static initialisation order between files matters; every
// dialog below tests its hook before opening a window.
MessageHook& messageHook()
{
    static MessageHook hook;
    return hook;
}

PasswordHook& passwordHook()
{
    static PasswordHook hook;
    return hook;
}

FileHook& fileHook()
{
    static FileHook hook;
    return hook;
}

ChoiceHook& choiceHook()
{
    static ChoiceHook hook;
    return hook;
}

ColourHook& colourHook()
{
    static ColourHook hook;
    return hook;
}

constexpr int kBusyWidth = 206;
constexpr int kBusyHeight = 196;
constexpr int kBusyBelowCentre = 40;
// With 12 spokes and a 60 ms step, the bright spoke goes once round every 720 ms.
constexpr int kAnimationStepMs = 60;
constexpr int kSpokes = 12;

} // namespace

// A setter replaces the stored hook, and every later call of the matching dialog consults the new
// one.
void setMessageHook(MessageHook hook) { messageHook() = std::move(hook); }
void setPasswordHook(PasswordHook hook) { passwordHook() = std::move(hook); }
void setFileHook(FileHook hook) { fileHook() = std::move(hook); }

void setColourHook(ColourHook hook) { colourHook() = std::move(hook); }
void setChoiceHook(ChoiceHook hook) { choiceHook() = std::move(hook); }

std::optional<config::Rgb> askColour(QWidget* parent, config::Rgb initial, const QString& title)
{
    const QColor start(initial.red, initial.green, initial.blue);
    std::optional<QColor> chosen;
    if (colourHook()) {
        chosen = colourHook()(start);
    } else if (const QColor picked = QColorDialog::getColor(start, parent, title); picked.isValid()) {
        chosen = picked;
    }
    // No colour when the hook gave none or the dialog was cancelled, since getColor returns an
    // invalid colour then.
    if (!chosen)
        return std::nullopt;
    // QColor channels lie in 0..255, so the narrowing keeps each value.
    return config::Rgb{static_cast<std::uint8_t>(chosen->red()), static_cast<std::uint8_t>(chosen->green()),
                       static_cast<std::uint8_t>(chosen->blue())};
}

QString chooseFileToOpen(QWidget* parent, const QString& caption, const QString& filter)
{
    // One file hook answers both the open and the save choice.
    if (fileHook())
        return fileHook()();
    return QFileDialog::getOpenFileName(parent, caption, QDir::homePath(), filter);
}

QString chooseFileToSave(QWidget* parent, const QString& caption, const QString& filter)
{
    if (fileHook())
        return fileHook()();
    return QFileDialog::getSaveFileName(parent, caption, QDir::homePath(), filter);
}

// A parentless tool window stays on top of the main window, and the translucent background lets
// only the painted ring show. It also does not take focus away when shown.
BusyWindow::BusyWindow(QWidget* mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("FormLoadingUI"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kBusyWidth, kBusyHeight);
}

void BusyWindow::placeOverMainWindow()
{
    // For a main frame of 800x600 at (100,50): x = 100 + (800-206)/2 = 397, y = 50 + (600-196)/2 +
    // 40 = 292.
    const QRect main = m_mainWindow->frameGeometry();
    move(main.left() + (main.width() - width()) / 2,
         main.top() + (main.height() - height()) / 2 + kBusyBelowCentre);
}

void BusyWindow::showBusy()
{
    // Placed on every show, so the indicator follows a main window that has moved since the last
    // one.
    placeOverMainWindow();
    if (!m_timer)
        m_timer = startTimer(kAnimationStepMs);
    show();
    // Pending paint events run now so the window appears before the caller's blocking work; user
    // input stays queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyWindow::hideBusy()
{
    if (!m_timer)
        return; // not shown
    // A zero id marks the window hidden and lets the next showBusy start a fresh timer.
    killTimer(m_timer);
    m_timer = 0;
    hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyWindow::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void BusyWindow::timerEvent(QTimerEvent*)
{
    m_phase = (m_phase + 1) % kSpokes;
    update();
}

// A ring of spokes in the skin's accent colour; the brightest spoke runs round.
void BusyWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(12, 18, 24, 210));
    painter.drawEllipse(centre, 70, 70);
    for (int i = 0; i < kSpokes; ++i) {
        // Age counts how far a spoke lags the bright one: with phase 3, spoke 3 has alpha 255,
        // spoke 2 has 237, and spoke 4 (age 11) has 57.
        const int age = (m_phase - i + kSpokes) % kSpokes;
        QColor colour(32, 208, 240);
        colour.setAlpha(255 - age * 18);
        painter.save();
        painter.translate(centre);
        painter.rotate(i * 360.0 / kSpokes);
        painter.setBrush(colour);
        // Each spoke is an 8x24 rounded bar reaching from 34 to 58 px out along its rotated axis.
        painter.drawRoundedRect(QRectF(-4, -58, 8, 24), 4, 4);
        painter.restore();
    }
    if (!m_caption.isEmpty()) {
        QFont font = painter.font();
        font.setPointSize(9);
        painter.setFont(font);
        painter.setPen(QColor(226, 232, 238));
        painter.drawText(QRectF(centre.x() - 32, centre.y() - 30, 64, 60), Qt::AlignCenter | Qt::TextWordWrap,
                         m_caption);
    }
}

namespace {

// The message window; with a non-empty `choice`, a second button of that name beside OK. True when
// the second button was pressed.
bool messageWindow(QWidget* parent, const QString& text, const QString& fontName, const QString& choice)
{
    // The dialog takes its size from the "Msg" picture, and translucency lets that picture's shape
    // show without a frame.
    QDialog dialog(parent, Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setObjectName(QStringLiteral("FormMessage"));
    dialog.setWindowTitle(QApplication::applicationDisplayName());
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap background = skinPixmap(QStringLiteral("Msg"));
    dialog.setFixedSize(background.size());
    auto* picture = new QLabel(&dialog);
    picture->setPixmap(background);
    picture->setGeometry(0, 0, background.width(), background.height());

    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n')); // the messages break their lines with CR
    auto* message = new QLabel(shown, &dialog);
    message->setObjectName(QStringLiteral("lbl_Message"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse); // paths can be copied
    message->setStyleSheet(QStringLiteral("color: rgb(226, 232, 238); font-size: 11pt;"));
    if (!fontName.isEmpty())
        message->setFont(QFont(fontName, message->font().pointSize()));
    // The text is inset 30 px at the top and sides, leaving 60 px at the bottom for the buttons.
    message->setGeometry(30, 30, background.width() - 60, background.height() - 90);

    bool chosen = false;
    // The clickable label takes the picture label's geometry and is raised above it; hovering
    // swaps the picture between BtnS_02 and BtnS_01.
    auto addButton = [&](const QString& name, const QString& caption, int centreX) {
        auto* button = new HoverLabel(&dialog);
        auto* image = new QLabel(&dialog);
        SetPicture(image, QStringLiteral("BtnS_01"));
        image->move(centreX - image->width() / 2, background.height() - 50);
        button->setObjectName(name);
        button->setText(caption);
        button->setAlignment(Qt::AlignCenter);
        button->setStyleSheet(QStringLiteral("color: rgb(226, 232, 238);"));
        button->setGeometry(image->geometry());
        button->raise();
        QObject::connect(button, &HoverLabel::entered, image,
                         [image] { SetPicture(image, QStringLiteral("BtnS_02")); });
        QObject::connect(button, &HoverLabel::left, image,
                         [image] { SetPicture(image, QStringLiteral("BtnS_01")); });
        return button;
    };
    const int middle = background.width() / 2;
    // For a 400 px background: middle 200, apart 80, so OK is centred at 120 and the choice at
    // 280; without a choice OK sits at 200.
    const int apart = choice.isEmpty() ? 0 : background.width() / 5;
    HoverLabel* ok = addButton(QStringLiteral("Btn_MessageOK"), QStringLiteral("OK"), middle - apart);
    QObject::connect(ok, &HoverLabel::clicked, &dialog, &QDialog::accept);
    if (!choice.isEmpty()) {
        HoverLabel* second = addButton(QStringLiteral("Btn_MessageChoice"), choice, middle + apart);
        // The lambda captures chosen by reference, which holds because it can only run inside exec
        // below.
        QObject::connect(second, &HoverLabel::clicked, &dialog, [&dialog, &chosen] {
            chosen = true;
            dialog.accept();
        });
    }
    if (parent) {
        const QRect area = parent->frameGeometry();
        dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    // Only the second button sets chosen, so OK, Escape or any other close yields false.
    dialog.exec();
    return chosen;
}

} // namespace

void RefreshFormMessagDialog(QWidget* parent, const QString& text, const QString& fontName)
{
    // The hook gets the text alone; the font name plays no part then.
    if (messageHook()) {
        messageHook()(text);
        return;
    }
    (void)messageWindow(parent, text, fontName, QString());
}

bool offerChoice(QWidget* parent, const QString& text, const QString& fontName, const QString& choice)
{
    if (messageHook()) {
        messageHook()(text);
        // The message hook sees the text and the choice hook decides; with no choice hook set, the
        // answer is false.
        return choiceHook() && choiceHook()(text);
    }
    return messageWindow(parent, text, fontName, choice);
}

void systemMessage(QWidget* parent, const QString& text)
{
    if (messageHook()) {
        messageHook()(text);
        return;
    }
    // A plain Qt box with no title, unlike the skinned message window.
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> askPassword(QWidget* parent)
{
    if (passwordHook())
        return passwordHook()();
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgPass"));
    dialog.setWindowTitle(QStringLiteral("Password"));
    dialog.setLabelText(QStringLiteral("PASSWORD:"));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    dialog.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }")); // "*"
    // Cancelling gives no value, while an accepted empty entry gives an empty string, so callers
    // can tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace tarvik::ui
