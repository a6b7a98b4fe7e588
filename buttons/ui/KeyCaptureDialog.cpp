/*
 * Builds the key capture window from layout group K and links its widgets to a KeyCaptureDialog
 * state. Key presses in the edit and toggles of the modifier boxes update the state, and showState
 * copies the state back into the edit and the boxes. Confirm emits the result and closes, clear
 * resets the state, and the close button closes without emitting. The window deletes itself when
 * it closes.
 */
#include "buttons/ui/KeyCaptureDialog.h"

#include "window/ui/QtText.h"
#include "window/ui/SkinWidgets.h"
#include "buttons/QtKeyMapping.h"
#include "skin/language/LanguageTable.h"
#include "skin/layout/LayoutConfig.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace tarvik::buttons::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::qs;
using tarvik::ui::SetPicture;

namespace {

// Each box has a checkbox object name and a layout key for its position. The array index is cast
// to Modifier and also picks from kModifierNames, so the order must match the Modifier values.
struct Box
{
    const char* name;
    const char* layoutControl;
};
constexpr std::array<Box, kModifierCount> kBoxes = {{
    {"CB_Ctrl", "MK_C"},
    {"CB_Shift", "MK_S"},
    {"CB_Alt", "MK_A"},
    {"CB_Win", "MK_W"},
}};

QString colourStyle(const skin::LayoutConfig& layout, std::string_view triple)
{
    // The colour's low byte is read as red, the next byte as green and the rest as blue. For
    // example, 0x0000FF gives "color: rgb(255, 0, 0);".
    const int value = layout.colour(triple);
    return QStringLiteral("color: rgb(%1, %2, %3);")
        .arg(value & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value >> 16);
}

// A picture with its clickable label: normal picture, hover picture, pressed picture on a click.
HoverLabel* pictureButton(QWidget* parent, const char* labelName, const char* imageName,
                          const QString& family, skin::Point at)
{
    // The picture family's _01 image is the normal look and _02 the hover look. confirm and clear
    // set _03 on a click.
    auto* image = new QLabel(parent);
    image->setObjectName(QLatin1String(imageName));
    SetPicture(image, family + QStringLiteral("_01"));
    image->move(at.x, at.y);
    // The label covers the image's geometry, so it takes the clicks and carries the text over the
    // picture.
    auto* label = new HoverLabel(parent);
    label->setObjectName(QLatin1String(labelName));
    label->setGeometry(image->geometry());
    label->setAlignment(Qt::AlignCenter);
    // The image is the context object, so these connections end when the image is deleted.
    QObject::connect(label, &HoverLabel::entered, image,
                     [=] { SetPicture(image, family + QStringLiteral("_02")); });
    QObject::connect(label, &HoverLabel::left, image,
                     [=] { SetPicture(image, family + QStringLiteral("_01")); });
    return label;
}

} // namespace

KeyCaptureWindow::KeyCaptureWindow(QWidget* mainWindow, const skin::LayoutConfig& layout,
                                   const skin::LanguageTable& language)
    : QWidget(mainWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAssembly"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    QFont font(QString::fromStdString(language.fontName()));
    font.setPointSize(std::max(1, layout.value("Size_K")));
    setFont(font);
    setStyleSheet(colourStyle(layout, "Color_K"));

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Img_Assembly"));
    SetPicture(background, QStringLiteral("Msg"));
    // The window's size is fixed to the background picture's size.
    setFixedSize(background->size());

    auto* title = new QLabel(QString::fromStdString(language.Text("Str500")), this);
    title->setObjectName(QStringLiteral("lbl_Assembly"));
    const skin::Point titleAt = layout.position("AKT");
    title->move(titleAt.x, titleAt.y);
    // adjustSize runs after the text is set, so the label fits its caption.
    title->adjustSize();

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edt_Assembly"));
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setReadOnly(true);
    // Read-only with no context menu, so only eventFilter, through showState, changes the text.
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->setStyleSheet(colourStyle(layout, "Color_K_AK"));
    const skin::Point editAt = layout.position("AKC");
    m_edit->setGeometry(editAt.x, editAt.y, layout.value("AKC_W"), m_edit->sizeHint().height());
    m_edit->installEventFilter(this);

    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        auto* box = new QCheckBox(qs(kModifierNames[i]), this);
        box->setObjectName(QLatin1String(kBoxes[i].name));
        // With no focus policy, a click on a box leaves keyboard focus on the edit, where key
        // presses are captured.
        box->setFocusPolicy(Qt::NoFocus);
        const skin::Point at = layout.position(kBoxes[i].layoutControl);
        box->move(at.x, at.y);
        box->adjustSize();
        const auto modifier = static_cast<Modifier>(i);
        connect(box, &QCheckBox::toggled, this,
                [this, modifier](bool checked) { modifierToggled(modifier, checked); });
        m_boxes[i] = box;
    }

    HoverLabel* confirmLabel =
        pictureButton(this, "IB_Confirm", "Img_Confirm", QStringLiteral("BtnS"), layout.position("AK_Cfm"));
    confirmLabel->setText(QString::fromStdString(language.Text("Str501")));
    connect(confirmLabel, &HoverLabel::clicked, this, &KeyCaptureWindow::confirm);
    HoverLabel* clearLabel =
        pictureButton(this, "IB_Cancel", "Img_Cancel", QStringLiteral("BtnS"), layout.position("AK_Clear"));
    clearLabel->setText(QString::fromStdString(language.Text("Str502")));
    connect(clearLabel, &HoverLabel::clicked, this, &KeyCaptureWindow::clear);
    HoverLabel* closeLabel =
        pictureButton(this, "IB_Close", "Img_Close", QStringLiteral("ExitS"), layout.position("AK_Close"));
    // The close button only closes. Because of WA_DeleteOnClose the window is then deleted, and
    // confirmed is never emitted.
    connect(closeLabel, &HoverLabel::clicked, this, &QWidget::close);

    // Centred over the main window, halves toward zero.
    const QRect main = mainWindow->geometry();
    // For example, a main window 800 wide at x 100 and a window 301 wide give 100 + 499 / 2 = 349.
    move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
    m_edit->setFocus();
}

bool KeyCaptureWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the edit are captured; everything else takes the normal path.
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers held = key->modifiers();
    // The modifiers held during the press go to the state as four flags, in the order Shift,
    // Control, Alt and Meta.
    m_state.keyDown(keyUsage(*key), {held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                                     held.testFlag(Qt::AltModifier), held.testFlag(Qt::MetaModifier)});
    showState();
    return true; // the edit shows only what the dialog builds
}

void KeyCaptureWindow::modifierToggled(Modifier modifier, bool checked)
{
    m_state.setModifier(modifier, checked);
    showState();
    // Focus returns to the edit, so the next key goes to the capture.
    m_edit->setFocus();
}

void KeyCaptureWindow::confirm()
{
    // The confirm picture switches to its pressed look before the window closes.
    SetPicture(findChild<QLabel*>(QStringLiteral("Img_Confirm")), QStringLiteral("BtnS_03"));
    const KeyCaptureDialog::Captured captured = m_state.confirm();
    // The signal is emitted before close, so receivers get the result while the window still
    // exists.
    emit confirmed(QString::fromStdString(captured.text), captured.code);
    close();
}

void KeyCaptureWindow::clear()
{
    SetPicture(findChild<QLabel*>(QStringLiteral("Img_Cancel")), QStringLiteral("BtnS_03"));
    m_state.clear();
    showState();
    m_edit->setFocus();
}

// The edit and the boxes show the state; a key pressed with modifiers held checks their boxes.
void KeyCaptureWindow::showState()
{
    m_edit->setText(QString::fromStdString(m_state.editText()));
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        // Blocking signals stops setChecked from firing toggled, which would call modifierToggled
        // and feed the state its own value.
        const QSignalBlocker quiet(m_boxes[i]);
        m_boxes[i]->setChecked(m_state.modifierChecked(static_cast<Modifier>(i)));
    }
}

} // namespace tarvik::buttons::ui
