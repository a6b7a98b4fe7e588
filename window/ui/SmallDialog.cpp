/*
 * Builds one of the small skinned dialogs and gets its answer. The constructor puts the "Msg"
 * background, a title, one edit and three picture buttons on the dialog at places taken from
 * layout keys. Each button's label swaps its picture while hovered. A click confirms, empties the
 * edit or closes. ask() either passes the dialog's object name to the shared test hook or runs the
 * dialog modally, and returns the edit text only after Confirm. One function-local static holds
 * the hook for every dialog.
 */
#include "window/ui/SmallDialog.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/SkinWidgets.h"

namespace tarvik::ui {

namespace {

SmallDialogHook& hookStorage()
{
    // Built on first use, so the hook's storage does not depend on the order in which files'
    // statics start.
    static SmallDialogHook hook;
    return hook;
}

} // namespace

void setSmallDialogHook(SmallDialogHook hook) { hookStorage() = std::move(hook); }

const SmallDialogHook& smallDialogHook() { return hookStorage(); }

SmallDialog::SmallDialog(QWidget* mainWindow, const QString& dialogName, const skin::LayoutConfig& layout,
                         const skin::LanguageTable& language, const QString& titleName, const char* titleId,
                         const QString& editName)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(dialogName);
    setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap background = skinPixmap(QStringLiteral("Msg"));
    // The dialog takes the background picture's size, so a picture the build lacks leaves it with
    // an empty size.
    setFixedSize(background.size());
    auto* picture = new QLabel(this);
    picture->setPixmap(background);
    picture->setGeometry(0, 0, background.width(), background.height());

    const QString font = QString::fromStdString(language.fontName());
    const QString textStyle = QStringLiteral("color: %1; font-size: %2pt;")
                                  .arg(rgb(layout.colour("Color_L")))
                                  .arg(layout.value("Size_L"));
    auto* title = new QLabel(QString::fromStdString(language.Text(titleId)), this);
    title->setObjectName(titleName);
    title->setStyleSheet(textStyle);
    title->move(layout.position("MNT").x, layout.position("MNT").y);
    // Runs after the style sheet is set, so the label is sized to its styled text.
    title->adjustSize();

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(editName);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setStyleSheet(
        QStringLiteral("color: %1; background: rgb(10, 13, 17); border: 1px solid rgb(44, 53, 65); "
                       "font-size: %2pt;")
            .arg(rgb(layout.colour("Color_L_MN")))
            .arg(layout.value("Size_L")));
    // The width comes from the layout key "MNC_W" and the height is always 26.
    m_edit->setGeometry(layout.position("MNC").x, layout.position("MNC").y, layout.value("MNC_W"), 26);
    if (!font.isEmpty()) {
        title->setFont(QFont(font, title->font().pointSize()));
        m_edit->setFont(QFont(font, m_edit->font().pointSize()));
    }

    struct Entry
    {
        const char* name;
        const char* key;
        const char* textId;
        const char* picture;
        const char* hover;
    };
    // The close entry has no text id, so its label stays empty and only its picture shows.
    for (const Entry& entry : {Entry{"IB_Confirm", "MN_Cfm", "Str511", "BtnS_01", "BtnS_02"},
                               Entry{"IB_Cancel", "MN_Clear", "Str512", "BtnS_01", "BtnS_02"},
                               Entry{"IB_Close", "MN_Close", nullptr, "ExitS_01", "ExitS_02"}}) {
        PictureButton button =
            makePictureButton(this, QLatin1String(entry.name), QLatin1String(entry.picture));
        button.place(layout.position(entry.key).x, layout.position(entry.key).y);
        if (entry.textId)
            button.label->setText(QString::fromStdString(language.Text(entry.textId)));
        button.label->setAlignment(Qt::AlignCenter);
        button.label->setStyleSheet(textStyle);
        QLabel* image = button.image;
        const QString normal = QLatin1String(entry.picture), hover = QLatin1String(entry.hover);
        // With `image` as the context object, both connections end when the picture is destroyed.
        connect(button.label, &HoverLabel::entered, image, [image, hover] { SetPicture(image, hover); });
        connect(button.label, &HoverLabel::left, image, [image, normal] { SetPicture(image, normal); });
        const QString name = QLatin1String(entry.name);
        connect(button.label, &HoverLabel::clicked, this, [this, name] {
            if (name == QLatin1String("IB_Confirm")) {
                // Set before accept() so that ask(), which reads it after exec() returns, can tell
                // Confirm from any other ending.
                m_confirmed = true;
                accept();
            } else if (name == QLatin1String("IB_Cancel")) {
                m_edit->clear();
            } else {
                // Every other name, here only IB_Close, rejects, and ask() then returns nothing.
                reject();
            }
        });
    }
    // Centres on the main window's frame; with no main window, Qt picks the position.
    if (mainWindow) {
        const QRect area = mainWindow->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

std::optional<QString> SmallDialog::ask()
{
    // While the hook is set, the dialog is never shown and its own buttons play no part.
    if (smallDialogHook())
        return smallDialogHook()(objectName());
    m_edit->setFocus();
    exec();
    // A reject, by IB_Close or Escape, leaves the flag false.
    if (!m_confirmed)
        return std::nullopt;
    return m_edit->text();
}

} // namespace tarvik::ui
