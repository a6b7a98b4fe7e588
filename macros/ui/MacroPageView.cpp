#include "macros/ui/MacroPageView.h"

#include "app/ui/MainWindow.h"
#include "app/ui/LayoutColours.h"
#include "app/ui/SmallDialog.h"
#include "buttons/ButtonReport.h"
#include "buttons/ui/EditKeyDialog.h"
#include "common/Files.h"
#include "config/ImageReport.h"
#include "macros/MacroTransfer.h"
#include "macros/MouseMacroEdits.h"
#include "macros/ui/RecordingCapture.h"
#include "macros/ui/StepListView.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>

namespace tarvik::macros::ui {

namespace {

using tarvik::ui::HoverLabel;
using tarvik::ui::MainWindow;
using tarvik::ui::panelEntryStyle;
using tarvik::ui::PictureButton;
using tarvik::ui::SetPicture;

using tarvik::ui::rgb;

// The entries of the three context panels: object name and text id.
struct PanelEntry
{
    const char* name;
    const char* textId;
};
constexpr PanelEntry kLibraryEntries[] = {
    {"Btn_NewMacro", "Str432"},  {"Btn_NewName", "Str402"},  {"Btn_DelPCMacro", "Str433"},
    {"Btn_ImportOne", "Str406"}, {"Btn_Import", "Str407"},   {"Btn_ExportOne", "Str404"},
    {"Btn_Export", "Str405"},    {"Btn_AddMacro", "Str434"},
};
constexpr PanelEntry kDeviceEntries[] = {{"Btn_DelMacro", "Str433"}, {"Btn_DevExport", "Str405"}};
constexpr PanelEntry kStepEntries[] = {
    {"Btn_Edit", "Str435"}, {"Btn_Del", "Str408"}, {"Btn_Insert", "Str409"}};
// The delay-mode choices: label, indicator, text id, mode.
struct ModeChoice
{
    const char* label;
    const char* led;
    const char* textId;
    DelayMode mode;
};
constexpr ModeChoice kModes[] = {{"IB_RecDelay", "LED_RecDelay", "Str414", DelayMode::Record},
                                 {"IB_DelayTime", "LED_DelayTime", "Str415", DelayMode::Fixed},
                                 {"IB_NoDelay", "LED_NoDelay", "Str416", DelayMode::None}};
constexpr ModeChoice kInsertModes[] = {
    {"IB_InsertRecDelay", "LED_InsertRecDelay", "Str414", DelayMode::Record},
    {"IB_InsertDelayTime", "LED_InsertDelayTime", "Str415", DelayMode::Fixed},
    {"IB_InsertNoDelay", "LED_InsertNoDelay", "Str416", DelayMode::None}};
// Labels whose left clicks start, stop or prepare recordings; they are never recorded.
const QStringList kStartButtons{QStringLiteral("Btn_Start"), QStringLiteral("Btn_InsertStart"),
                                QStringLiteral("Btn_New")};

// Tests answer the file dialogs through the small-dialog hook, by the dialog's name.
std::optional<std::filesystem::path> askFile(QWidget* parent, const QString& dialogName, bool save)
{
    if (const auto& hook = tarvik::ui::smallDialogHook()) {
        const auto answer = hook(dialogName);
        if (!answer || answer->isEmpty())
            return std::nullopt;
        return std::filesystem::path(answer->toStdString());
    }
    const QString chosen = save ? QFileDialog::getSaveFileName(parent, QString(), QDir::homePath(),
                                                               QStringLiteral("SaveFile(*.bin)"))
                                : QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(),
                                                               QStringLiteral("LoadFile(*.bin)"));
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

class ListFilter final : public QObject
{
public:
    explicit ListFilter(std::function<bool(QObject*, QEvent*)> filter) : m_filter(std::move(filter)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return m_filter(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> m_filter;
};

QListWidget* makeNameList(QWidget* page, const QString& name)
{
    auto* list = new QListWidget(page);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

MacroPageView::MacroPageView() = default;
MacroPageView::~MacroPageView() = default;

// --- Building -------------------------------------------------------------------------------------

void MacroPageView::build(MainWindow& window)
{
    m_window = &window;
    QWidget* page = window.page(shell::Page::Macro);

    m_libraryList = makeNameList(page, QStringLiteral("LB_PCMacroName"));
    m_deviceList = makeNameList(page, QStringLiteral("LB_MacroName"));
    m_steps = new StepListView(page, QStringLiteral("LB_macro"));
    m_listFilter = std::make_unique<ListFilter>(
        [this](QObject* watched, QEvent* event) { return listMouseEvent(watched, event); });
    for (QAbstractItemView* list :
         {static_cast<QAbstractItemView*>(m_libraryList), static_cast<QAbstractItemView*>(m_deviceList),
          static_cast<QAbstractItemView*>(m_steps)})
        list->viewport()->installEventFilter(m_listFilter.get());

    m_new = tarvik::ui::makePictureButton(page, QStringLiteral("Btn_New"), QStringLiteral("MacroS_01"));
    m_start = tarvik::ui::makePictureButton(page, QStringLiteral("Btn_Start"), QStringLiteral("MacroS_01"));
    QObject::connect(m_new.label, &HoverLabel::clicked, page, [this] { newMacro(); });
    QObject::connect(m_start.label, &HoverLabel::clicked, page, [this] { startClicked(); });

    // The delay group with its three modes and the fixed delay.
    m_delayGroup = new QWidget(page);
    m_delayGroup->setObjectName(QStringLiteral("Gb_Delay"));
    for (const ModeChoice& choice : kModes) {
        auto* led = new QLabel(m_delayGroup);
        led->setObjectName(QLatin1String(choice.led));
        auto* label = new HoverLabel(m_delayGroup);
        label->setObjectName(QLatin1String(choice.label));
        QObject::connect(label, &HoverLabel::clicked, page,
                         [this, mode = choice.mode] { setDelayMode(mode, false); });
    }
    m_delay = new QLineEdit(QStringLiteral("50"), m_delayGroup);
    m_delay->setObjectName(QStringLiteral("Edt_Delay"));
    m_delay->setMaxLength(5);
    QObject::connect(m_delay, &QLineEdit::textEdited, page, [this](const QString& text) {
        m_delay->setText(QString::fromStdString(correctDelayText(text.toStdString())));
    });
    auto* hint = new QLabel(page);
    hint->setObjectName(QStringLiteral("lbl_RecordHint"));
    hint->setWordWrap(true);

    // The context panels: entry i runs action i.
    using Action = void (MacroPageView::*)();
    auto makePanel = [&](const char* name, std::span<const PanelEntry> entries,
                         std::span<const Action> actions) {
        auto* panel = new QFrame(page);
        panel->setObjectName(QLatin1String(name));
        panel->setFrameShape(QFrame::Box);
        for (std::size_t i = 0; i < entries.size() && i < actions.size(); ++i) {
            auto* entry = new HoverLabel(panel);
            entry->setObjectName(QLatin1String(entries[i].name));
            QObject::connect(entry, &HoverLabel::clicked, page, [this, action = actions[i]] {
                m_window->HideAllMenu();
                (this->*action)();
            });
        }
        panel->hide();
        return panel;
    };
    const Action libraryActions[] = {&MacroPageView::newMacro,           &MacroPageView::renameMacro,
                                     &MacroPageView::deleteLibraryMacro, &MacroPageView::importOne,
                                     &MacroPageView::importAll,          &MacroPageView::exportOne,
                                     &MacroPageView::exportAll,          &MacroPageView::addToMouse};
    const Action deviceActions[] = {&MacroPageView::deleteDeviceMacro, &MacroPageView::exportDeviceMacros};
    const Action stepActions[] = {&MacroPageView::editStep, &MacroPageView::deleteSelectedStep,
                                  &MacroPageView::openInsertPanel};
    m_libraryPanel = makePanel("Pnl_PCMacro", kLibraryEntries, libraryActions);
    m_devicePanel = makePanel("Pnl_DevMacro", kDeviceEntries, deviceActions);
    m_stepPanel = makePanel("Pnl_DevContent", kStepEntries, stepActions);

    // The insert panel.
    m_insertBase = new QLabel(page);
    m_insertBase->setObjectName(QStringLiteral("Img_InsertBase"));
    m_insertBase->hide();
    m_insertGroup = new QWidget(page);
    m_insertGroup->setObjectName(QStringLiteral("Gb_Insert"));
    m_insertGroup->hide();
    m_insertChoice = new QComboBox(m_insertGroup);
    m_insertChoice->setObjectName(QStringLiteral("CB_Insert"));
    for (int i = 0; i < kInsertChoiceCount; ++i)
        m_insertChoice->addItem(QString());
    QObject::connect(m_insertChoice, &QComboBox::currentIndexChanged, page,
                     [this](int index) { insertChoiceChanged(index); });
    for (const char* name : {"lbl_Delay", "lbl_s_A", "lbl_XAxisValue", "lbl_YAxisValue", "lbl_Repeat"}) {
        auto* label = new QLabel(m_insertGroup);
        label->setObjectName(QLatin1String(name));
    }
    auto makeEdit = [&](const char* name, const char* value, std::string (*correct)(std::string_view),
                        bool signedValue) {
        auto* edit = new QLineEdit(QLatin1String(value), m_insertGroup);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(signedValue ? 4 : 5);
        QObject::connect(edit, &QLineEdit::textEdited, page, [edit, correct](const QString& text) {
            edit->setText(QString::fromStdString(correct(text.toStdString())));
        });
        return edit;
    };
    m_insertDelay = makeEdit("Edt_InsertDelay", "50", correctDelayText, false);
    m_x = makeEdit("edt_XAxisValue", "12", correctAxisText, true);
    m_y = makeEdit("edt_YAxisValue", "12", correctAxisText, true);
    m_repeat = makeEdit("edt_Repeat", "10", correctRepeatText, false);
    for (const ModeChoice& choice : kInsertModes) {
        auto* led = new QLabel(m_insertGroup);
        led->setObjectName(QLatin1String(choice.led));
        auto* label = new HoverLabel(m_insertGroup);
        label->setObjectName(QLatin1String(choice.label));
        QObject::connect(label, &HoverLabel::clicked, page,
                         [this, mode = choice.mode] { setDelayMode(mode, true); });
    }
    m_insertStart = tarvik::ui::makePictureButton(m_insertGroup, QStringLiteral("Btn_InsertStart"),
                                                  QStringLiteral("MacroS_01"));
    m_ok = tarvik::ui::makePictureButton(m_insertGroup, QStringLiteral("Btn_OK"),
                                         QStringLiteral("MacroBtnS_01"));
    m_cancel = tarvik::ui::makePictureButton(m_insertGroup, QStringLiteral("Btn_Cancel"),
                                             QStringLiteral("MacroBtnS_01"));
    auto* cover = new QLabel(m_insertGroup);
    cover->setObjectName(QStringLiteral("GB_Dis"));
    cover->hide();
    QObject::connect(m_insertStart.label, &HoverLabel::clicked, page, [this] { insertStartClicked(); });
    QObject::connect(m_ok.label, &HoverLabel::clicked, page, [this] { insertOk(); });
    QObject::connect(m_cancel.label, &HoverLabel::clicked, page, [this] { insertCancel(); });

    // Hover pictures of the picture buttons.
    for (const PictureButton* button : {&m_new, &m_start, &m_insertStart, &m_ok, &m_cancel}) {
        const QString family = button == &m_ok || button == &m_cancel ? QStringLiteral("MacroBtnS_0")
                                                                      : QStringLiteral("MacroS_0");
        QLabel* image = button->image;
        QObject::connect(button->label, &HoverLabel::entered, image,
                         [image, family] { SetPicture(image, family + '2'); });
        QObject::connect(button->label, &HoverLabel::left, image,
                         [image, family] { SetPicture(image, family + '1'); });
    }

    // The library is loaded once at start-up; its list fills at the first read of a mouse.
    const auto store = LibraryStore::open(libraryPath(window.options().path));
    if (store)
        m_store.emplace(*store);
    else
        window.showMessage(QString::fromStdString(store.error().message));
    setDelayMode(DelayMode::Record, false);
    setDelayMode(DelayMode::Record, true);
    QObject::connect(m_libraryList, &QListWidget::itemClicked, page, [this] { openLibraryMacro(); });
    QObject::connect(m_deviceList, &QListWidget::itemClicked, page, [this] { openDeviceMacro(); });
}

void MacroPageView::setCaption(const char* name, const char* id)
{
    if (auto* label = m_window->control<QLabel>(QLatin1String(name)))
        label->setText(m_window->text(id));
}

void MacroPageView::applyLayout(MainWindow& window)
{
    const skin::LayoutConfig& layout = window.layout();
    const int rowHeight = std::max(1, layout.value("MacroNameHeight"));
    const QString font = QString::fromStdString(window.language().fontName());
    const QString text = rgb(layout.colour("Color_F"));
    const QString listStyle =
        QStringLiteral("QListWidget { background: %1; color: %2; border: none; font-size: %3pt; }"
                       "QListWidget::item { height: %4px; }")
            .arg(rgb(layout.colour("Color_F_LBack")), text)
            .arg(layout.value("Size_F"))
            .arg(rowHeight);
    auto place = [&](QWidget* widget, const char* key) {
        const auto at = layout.position(key);
        widget->setGeometry(at.x, at.y, layout.value(std::string(key) + "_W"),
                            layout.value(std::string(key) + "_H"));
    };
    place(m_libraryList, "PCMacroName");
    place(m_deviceList, "MseMacroName");
    place(m_steps, "MacroContent");
    m_libraryList->setStyleSheet(listStyle);
    m_deviceList->setStyleSheet(listStyle);
    m_steps->setRowHeight(rowHeight);

    m_new.place(layout.position("BtnNew").x, layout.position("BtnNew").y);
    m_start.place(layout.position("BtnStart").x, layout.position("BtnStart").y);
    const QString buttonText =
        QStringLiteral("color: %1; font-size: %2pt;").arg(text).arg(layout.value("Size_F"));
    for (const PictureButton* button : {&m_new, &m_start, &m_insertStart, &m_ok, &m_cancel}) {
        button->label->setAlignment(Qt::AlignCenter);
        button->label->setStyleSheet(buttonText);
    }
    m_new.label->setText(window.text("Str432"));
    m_start.label->setText(window.text(m_capture && !m_insertRecording ? "Str401" : "Str400"));
    m_insertStart.label->setText(window.text(m_capture && m_insertRecording ? "Str401" : "Str400"));
    m_ok.label->setText(window.text(
        m_insertChoice->currentIndex() == 2 || m_insertChoice->currentIndex() == 3 ? "Str421" : "Str420"));
    m_cancel.label->setText(window.text("Str422"));

    // Delay group: the indicators in rows, each caption after three blanks.
    const auto group = layout.position("DelayTime");
    m_delayGroup->setGeometry(group.x, group.y, 207, 162);
    auto placeModes = [&](QWidget* parent, std::span<const ModeChoice> modes, const char* rows) {
        const auto first = layout.position(rows);
        const int step = layout.value(std::string(rows) + "_H");
        for (std::size_t i = 0; i < modes.size(); ++i) {
            const int y = first.y + static_cast<int>(i) * step;
            auto* led = parent->findChild<QLabel*>(QLatin1String(modes[i].led));
            led->move(first.x, y);
            auto* label = parent->findChild<HoverLabel*>(QLatin1String(modes[i].label));
            label->setText(QStringLiteral("   ") + window.text(modes[i].textId));
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setStyleSheet(buttonText + QStringLiteral(" padding-left: 12px;"));
            label->setGeometry(first.x, y - 2, 160, std::max(step, 18));
        }
    };
    placeModes(m_delayGroup, kModes, "RecDelay");
    const auto delayEdit = layout.position("DelayEdit");
    m_delay->setGeometry(delayEdit.x, delayEdit.y, 56, 22);
    auto* hint = window.control<QLabel>(QStringLiteral("lbl_RecordHint"));
    hint->setText(window.text("Str419"));
    hint->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2pt;").arg(text).arg(layout.value("Size_F") - 1));
    hint->setGeometry(group.x + 8, group.y + 245, 195, 40);

    // Panels.
    const QString entryStyle =
        QStringLiteral("color: %1; background: %2; font-size: %3pt; padding-left: 6px;")
            .arg(rgb(layout.colour("Color_F_Font")), rgb(layout.colour("Color_F_Back")))
            .arg(layout.value("Size_F"));
    auto layoutPanel = [&](QFrame* panel, std::span<const PanelEntry> entries) {
        panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                                 .arg(panel->objectName(), rgb(layout.colour("Color_F_Back")),
                                      rgb(layout.colour("Color_F_LBorder"))));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto* entry = panel->findChild<HoverLabel*>(QLatin1String(entries[i].name));
            entry->setText(window.text(entries[i].textId));
            entry->setStyleSheet(panelEntryStyle(entryStyle));
            entry->setGeometry(2, 2 + static_cast<int>(i) * 24, 126, 24);
        }
        panel->resize(130, 4 + static_cast<int>(entries.size()) * 24);
    };
    layoutPanel(m_libraryPanel, kLibraryEntries);
    layoutPanel(m_devicePanel, kDeviceEntries);
    layoutPanel(m_stepPanel, kStepEntries);

    // Insert panel, its controls relative to it.
    const auto insert = layout.position("Insert");
    m_insertGroup->setGeometry(insert.x, insert.y, 207, 162);
    m_insertBase->move(insert.x, insert.y);
    const auto list = layout.position("InsertList");
    m_insertChoice->setGeometry(list.x, list.y, 191, 22);
    m_insertChoice->setStyleSheet(
        QStringLiteral("QComboBox, QComboBox QAbstractItemView { color: %1; background: %2; "
                       "border: 1px solid %3; }")
            .arg(text, rgb(layout.colour("Color_F_LBack")), rgb(layout.colour("Color_F_LBorder"))));
    for (int i = 0; i < kInsertChoiceCount; ++i)
        m_insertChoice->setItemText(i, window.text(kInsertChoiceTexts[static_cast<std::size_t>(i)]));
    placeModes(m_insertGroup, kInsertModes, "InsertRecDelay");
    const auto insertDelay = layout.position("InsertDelayEdit");
    const auto axis = layout.position("InsertAxisEdit");
    m_insertDelay->setGeometry(insertDelay.x, insertDelay.y, 48, 20);
    m_x->setGeometry(axis.x, axis.y, 56, 20);
    m_y->setGeometry(axis.x, axis.y + 24, 56, 20);
    m_repeat->setGeometry(axis.x, axis.y, 56, 20);
    const QString labelStyle =
        QStringLiteral("color: %1; font-size: %2pt;").arg(text).arg(layout.value("Size_F"));
    const struct
    {
        const char* name;
        const char* id;
        int x, y;
    } labels[] = {{"lbl_Delay", "Str417", 12, insertDelay.y},
                  {"lbl_s_A", "Str418", insertDelay.x + 52, insertDelay.y},
                  {"lbl_XAxisValue", "Str454", 12, axis.y},
                  {"lbl_YAxisValue", "Str455", 12, axis.y + 24},
                  {"lbl_Repeat", "Str458", 12, axis.y}};
    for (const auto& l : labels) {
        auto* label = m_insertGroup->findChild<QLabel*>(QLatin1String(l.name));
        label->setText(window.text(l.id));
        label->setStyleSheet(labelStyle);
        label->move(l.x, l.y + 2);
    }
    for (QLineEdit* edit : {m_delay, m_insertDelay, m_x, m_y, m_repeat})
        edit->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; }"
                                           "QLineEdit:read-only { color: rgb(114, 113, 113); }")
                                .arg(rgb(layout.colour("Color_F_Font")), rgb(layout.colour("Color_F_LBack")),
                                     rgb(layout.colour("Color_F_LBorder"))));
    m_insertStart.place(layout.position("InsertBtnStart").x, layout.position("InsertBtnStart").y);
    m_ok.place(layout.position("InsertBtnOK").x, layout.position("InsertBtnOK").y);
    m_cancel.place(layout.position("InsertBtnCancel").x, layout.position("InsertBtnCancel").y);
    m_insertGroup->findChild<QLabel*>(QStringLiteral("GB_Dis"))->setGeometry(0, 30, 207, 70);
    if (!font.isEmpty())
        for (QWidget* widget : window.page(shell::Page::Macro)->findChildren<QWidget*>())
            widget->setFont(QFont(font, widget->font().pointSize()));
    // Sized once they have the language's font: a size taken in the font of the language before
    // would depend on what the page had shown.
    for (const auto& l : labels)
        m_insertGroup->findChild<QLabel*>(QLatin1String(l.name))->adjustSize();
    insertChoiceChanged(m_insertChoice->currentIndex());
}

// --- Refresh and lists ----------------------------------------------------------------------------

void MacroPageView::refresh(MainWindow&, tarvik::ui::RefreshStep step)
{
    if (step == tarvik::ui::RefreshStep::CurrentProfile)
        refreshDeviceList(std::nullopt);
}

void MacroPageView::beforeWholeRead(MainWindow&) { refreshLibraryList(std::nullopt); }

void MacroPageView::deviceLost(MainWindow&)
{
    stopRecording();
    m_deviceList->clear();
}

void MacroPageView::hideMenus(MainWindow&)
{
    for (QFrame* panel : {m_libraryPanel, m_devicePanel, m_stepPanel})
        panel->hide();
}

void MacroPageView::refreshLibraryList(std::optional<std::size_t> select)
{
    m_libraryList->clear();
    if (!m_store)
        return;
    m_shownOutsideChanges = m_store->outsideChanges();
    const MacroLibrary& library = m_store->library();
    for (std::size_t slot = 0; slot < library.size(); ++slot)
        m_libraryList->addItem(QString::fromStdString(library.name(slot)));
    m_libraryList->scrollToBottom();
    if (select && *select < library.size())
        m_libraryList->setCurrentRow(static_cast<int>(*select));
    const bool room = !library.full();
    m_new.label->setEnabled(room);
    m_libraryPanel->findChild<QWidget*>(QStringLiteral("Btn_NewMacro"))->setEnabled(room);
}

DeviceMacros MacroPageView::deviceMacros() const
{
    const shell::ShellState& state = m_window->state();
    return DeviceMacros::fromPieces(state.deviceImage.kind, state.config.pieces);
}

void MacroPageView::refreshDeviceList(std::optional<std::size_t> select)
{
    m_deviceList->clear();
    const DeviceMacros macros = deviceMacros();
    for (std::size_t k = 0; k < macros.size(); ++k)
        m_deviceList->addItem(QString::fromStdString(macros.name(k)));
    if (select && *select < macros.size())
        m_deviceList->setCurrentRow(static_cast<int>(*select));
}

std::optional<std::size_t> MacroPageView::selectedLibraryMacro() const
{
    const auto items = m_libraryList->selectedItems();
    if (items.isEmpty() || !m_store)
        return std::nullopt;
    return static_cast<std::size_t>(m_libraryList->row(items.first()));
}

void MacroPageView::clearEditor() { m_steps->showLines({}, std::nullopt); }

void MacroPageView::showSteps(std::vector<std::string> lines, std::optional<std::size_t> selected)
{
    m_steps->showLines(std::move(lines), selected);
}

void MacroPageView::openLibraryMacro()
{
    m_window->HideAllMenu();
    clearEditor();
    m_deviceList->clearSelection();
    const auto slot = selectedLibraryMacro();
    if (!slot)
        return;
    const MacroLibrary& library = m_store->library();
    const auto length = library.codeLength(*slot);
    if (!length || *length <= 1)
        return;
    showDecoded(decodeMacro(library.code(*slot).first(*length), keyTableName));
}

void MacroPageView::showDecoded(DecodedMacro decoded)
{
    // The next recording takes the delay mode the macro was recorded with.
    if (decoded.mode == DelayMode::Fixed)
        m_delay->setText(QString::number(decoded.fixedDelay));
    setDelayMode(decoded.mode, false);
    showSteps(std::move(decoded.lines), std::nullopt);
}

void MacroPageView::openDeviceMacro()
{
    m_window->HideAllMenu();
    clearEditor();
    m_libraryList->clearSelection();
    const int row = m_deviceList->currentRow();
    const DeviceMacros macros = deviceMacros();
    if (row < 0 || static_cast<std::size_t>(row) >= macros.size())
        return;
    const auto steps = macros.steps(static_cast<std::size_t>(row));
    if (steps.size() > 1)
        showDecoded(decodeMacro(steps, keyTableName));
}

bool MacroPageView::commitSteps(std::vector<std::string> lines, std::optional<std::size_t> selected)
{
    const auto slot = selectedLibraryMacro();
    if (!slot)
        return false;
    const auto stored = m_store->storeSteps(*slot, lines);
    if (!stored) {
        showError(stored.error());
        return false;
    }
    showSteps(std::move(lines), selected);
    librarySaved();
    return true;
}

void MacroPageView::librarySaved()
{
    // The library file is written after every change without a Save button: said once a run.
    if (std::exchange(m_savingSaid, true))
        return;
    m_window->showMessage(m_window->text("Str123").arg(QString::fromStdString(m_store->file().string())));
}

void MacroPageView::showError(const Error& error)
{
    // A library another program changed meanwhile is shown as the file now holds it.
    if (m_store && m_store->outsideChanges() != m_shownOutsideChanges)
        refreshLibraryList(std::nullopt);
    if (error.message.empty())
        return;
    // Refusals name a language-table text; other errors are shown as they are.
    const bool textId = error.message.size() == 6 && error.message.starts_with("Str");
    m_window->showMessage(textId ? m_window->text(error.message.c_str())
                                 : QString::fromStdString(error.message));
}

// --- Context panels -------------------------------------------------------------------------------

void MacroPageView::showPanel(QFrame* panel, QPoint globalPos)
{
    QWidget* page = m_window->page(shell::Page::Macro);
    QPoint at = page->mapFromGlobal(globalPos);
    // A panel that would reach below the window opens above the pointer.
    if (at.y() + panel->height() > page->height())
        at.setY(at.y() - panel->height());
    panel->move(at);
    panel->raise();
    panel->show();
}

bool MacroPageView::listMouseEvent(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QAbstractItemView* list = nullptr;
    for (QAbstractItemView* candidate :
         {static_cast<QAbstractItemView*>(m_libraryList), static_cast<QAbstractItemView*>(m_deviceList),
          static_cast<QAbstractItemView*>(m_steps)})
        if (candidate->viewport() == watched)
            list = candidate;
    if (!list || m_capture)
        return false;
    if (mouse->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress) {
        m_window->HideAllMenu();
        return false;
    }
    if (mouse->button() != Qt::RightButton)
        return false;
    const QModelIndex index = list->indexAt(mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonPress) {
        m_window->HideAllMenu();
        if (list == m_libraryList)
            m_deviceList->clearSelection();
        if (list == m_deviceList)
            m_libraryList->clearSelection();
        if (index.isValid()) {
            list->setCurrentIndex(index);
            if (list == m_libraryList)
                openLibraryMacro();
            else if (list == m_deviceList)
                openDeviceMacro();
        } else {
            list->clearSelection();
        }
        return true;
    }
    const QPoint global = mouse->globalPosition().toPoint();
    if (list == m_libraryList)
        showPanel(m_libraryPanel, global);
    else if (list == m_deviceList)
        showPanel(m_devicePanel, global);
    else if (selectedLibraryMacro() && m_steps->selectedItem() && m_insertGroup->isHidden())
        showPanel(m_stepPanel, global);
    return true;
}

// --- Library operations ---------------------------------------------------------------------------

std::optional<std::string> MacroPageView::askMacroName()
{
    tarvik::ui::SmallDialog dialog(m_window, QStringLiteral("TForm3"), m_window->layout(),
                                   m_window->language(), QStringLiteral("lbl_MacroName"), "Str510",
                                   QStringLiteral("Edt_MacroName"));
    dialog.edit()->setMaxLength(static_cast<int>(kMaxNameUnits));
    const auto name = dialog.ask();
    if (!name || name->isEmpty())
        return std::nullopt;
    return name->left(static_cast<int>(kMaxNameUnits)).toStdString();
}

void MacroPageView::newMacro()
{
    if (!m_store || m_store->library().full() || m_capture)
        return;
    clearEditor();
    const auto name = askMacroName();
    if (!name)
        return;
    const auto added = m_store->add(*name);
    if (!added) {
        showError(added.error());
        return;
    }
    refreshLibraryList(*added);
    librarySaved();
}

void MacroPageView::renameMacro()
{
    const auto slot = selectedLibraryMacro();
    if (!slot)
        return;
    const auto name = askMacroName();
    if (!name)
        return;
    if (Status renamed = m_store->rename(*slot, *name); !renamed) {
        showError(renamed.error());
        return;
    }
    refreshLibraryList(*slot);
    librarySaved();
}

void MacroPageView::deleteLibraryMacro()
{
    const auto slot = selectedLibraryMacro();
    if (!slot)
        return;
    clearEditor();
    const auto select = m_store->remove(*slot);
    if (!select) {
        showError(select.error());
        return;
    }
    refreshLibraryList(m_store->library().size() > 0 ? std::optional<std::size_t>(*select) : std::nullopt);
    librarySaved();
}

void MacroPageView::importOne()
{
    if (!m_store || m_store->library().size() >= MacroLibrary::kImportOneLimit)
        return;
    const auto file = askFile(m_window, QStringLiteral("OpenDialog2"), false);
    if (!file)
        return;
    clearEditor();
    const auto slot = m_store->importOne(*file);
    if (!slot) {
        showError(slot.error());
        return;
    }
    refreshLibraryList(*slot);
    librarySaved();
}

void MacroPageView::importAll()
{
    if (!m_store)
        return;
    const auto file = askFile(m_window, QStringLiteral("OpenDialog2"), false);
    if (!file)
        return;
    clearEditor();
    if (Status imported = m_store->importAll(*file); !imported)
        showError(imported.error());
    else
        librarySaved();
    refreshLibraryList(std::nullopt);
}

void MacroPageView::exportOne()
{
    const auto slot = selectedLibraryMacro();
    if (!slot)
        return;
    if (const auto file = askFile(m_window, QStringLiteral("SaveDialog2"), true))
        if (auto written = m_store->exportOne(*slot, *file); !written)
            showError(written.error());
}

void MacroPageView::exportAll()
{
    if (!m_store)
        return;
    if (const auto file = askFile(m_window, QStringLiteral("SaveDialog2"), true))
        if (auto written = m_store->exportAll(*file); !written)
            showError(written.error());
}

// --- The mouse's macros ---------------------------------------------------------------------------

void MacroPageView::addToMouse()
{
    const auto slot = selectedLibraryMacro();
    if (!slot || !m_window->usableMouse())
        return;
    const DeviceMacros macros = deviceMacros();
    const auto change =
        macros::addToMouse(macros, m_store->library(), *slot, m_window->state().config.dataBuf);
    if (!change) {
        showError(change.error());
        m_deviceList->scrollToBottom();
        return;
    }
    saveToMouse(change->macros, change->dataBuf, std::nullopt);
    m_deviceList->scrollToBottom();
}

void MacroPageView::deleteDeviceMacro()
{
    const int row = m_deviceList->currentRow();
    const DeviceMacros macros = deviceMacros();
    if (row < 0 || static_cast<std::size_t>(row) >= macros.size() || !m_window->usableMouse())
        return;
    clearEditor();
    const auto change =
        macros::deleteFromMouse(macros, static_cast<std::size_t>(row), m_window->state().config.dataBuf);
    saveToMouse(change.macros, change.dataBuf, change.selected);
}

void MacroPageView::saveToMouse(const DeviceMacros& macros, const config::DataBuf& dataBuf,
                                std::optional<std::size_t> select)
{
    shell::ShellState& state = m_window->state();
    const Status saved = runWrite([&] {
        state.config.dataBuf = dataBuf;
        return SaveMacrosToMouse(m_window->protocol(), macros, state.config);
    });
    // The key captions follow the moved macros.
    state.refreshing = true;
    m_window->DataBufToUI();
    state.refreshing = false;
    refreshDeviceList(select);
    if (!saved)
        showError(saved.error());
}

Status MacroPageView::runWrite(const std::function<Status()>& write)
{
    shell::ShellState& state = m_window->state();
    m_window->devTimer().stop();
    m_window->CoverPages();
    m_window->busyWindow().showBusy();
    const Status written = write();
    config::JoinImage(state.config, state.deviceImage);
    m_window->busyWindow().hideBusy();
    m_window->UncoverPages();
    m_window->devTimer().start();
    return written;
}

void MacroPageView::exportDeviceMacros()
{
    const auto file = askFile(m_window, QStringLiteral("SaveDialog2"), true);
    if (!file)
        return;
    const auto path = exportFileName(*file);
    if (Status written = writeFileAtomically(path, deviceMacros().exportBytes()); !written)
        showError(written.error());
}

void MacroPageView::importBaseMacro()
{
    const auto file = askFile(m_window, QStringLiteral("OpenDialog2"), false);
    if (!file || !m_window->usableMouse())
        return;
    const shell::ShellState& state = m_window->state();
    const config::StorageKind kind = state.deviceImage.kind;
    const std::size_t size =
        kind == config::StorageKind::I2C ? kI2cAreaSize : kFlashNamesSize + kFlashSlotsSize;
    const auto bytes = readWholeFile(*file, size);
    if (!bytes) {
        showError(bytes.error());
        return;
    }
    const Status written = runWrite([&] {
        return WriteDeviceMacros(m_window->protocol(), DeviceMacros::fromExportFile(kind, *bytes),
                                 m_window->state().config);
    });
    refreshDeviceList(std::nullopt);
    if (!written)
        showError(written.error());
}

// --- Recording ------------------------------------------------------------------------------------

void MacroPageView::setDelayMode(DelayMode mode, bool insert)
{
    if (m_capture)
        return;
    (insert ? m_insertMode : m_mode) = mode;
    QWidget* group = insert ? m_insertGroup : m_delayGroup;
    for (const ModeChoice& choice :
         insert ? std::span<const ModeChoice>(kInsertModes) : std::span<const ModeChoice>(kModes))
        SetPicture(group->findChild<QLabel*>(QLatin1String(choice.led)),
                   choice.mode == mode ? QStringLiteral("RdS_E") : QStringLiteral("RdS_D"));
    QLineEdit* edit = insert ? m_insertDelay : m_delay;
    // The insert box stays editable for the delay choices, where it gives the inserted delay.
    const int choice = m_insertChoice->currentIndex();
    const bool keyChoice = choice == 2 || choice == 3;
    edit->setReadOnly(mode != DelayMode::Fixed && (!insert || keyChoice));
}

RecorderSettings MacroPageView::recorderSettings(bool insert) const
{
    RecorderSettings settings;
    settings.mode = insert ? m_insertMode : m_mode;
    settings.fixedDelay = delayValue((insert ? m_insertDelay : m_delay)->text().toStdString());
    settings.slotSize = kMacroSlotSize;
    return settings;
}

void MacroPageView::startClicked()
{
    if (m_capture && !m_insertRecording)
        stopRecording();
    else if (!m_capture)
        startRecording();
}

void MacroPageView::startRecording()
{
    const auto slot = selectedLibraryMacro();
    if (!slot || !m_insertGroup->isHidden())
        return;
    m_window->HideAllMenu();
    // The selected macro shows empty; the recording replaces it in the library file when it stops,
    // so that nothing on disk is lost while it runs.
    showSteps({}, std::nullopt);
    m_insertRecording = false;
    SetPicture(m_start.image, QStringLiteral("MacroS_03"));
    m_start.label->setText(m_window->text("Str401"));
    m_delayGroup->setEnabled(false);
    m_delay->setReadOnly(true);
    for (QWidget* widget : {static_cast<QWidget*>(m_libraryList), static_cast<QWidget*>(m_deviceList),
                            static_cast<QWidget*>(m_steps), static_cast<QWidget*>(m_new.label)})
        widget->setEnabled(false);
    m_capture = std::make_unique<RecordingCapture>(
        m_window, MacroRecorder(recorderSettings(false)), kStartButtons, [this] { showRecorded(); },
        [this] { stopRecording(); });
    m_steps->setFocus();
}

void MacroPageView::showRecorded()
{
    const auto last = m_capture->recorder().lastLine();
    showSteps(m_capture->recorder().lines(), last ? std::optional<std::size_t>(*last - 1) : std::nullopt);
}

void MacroPageView::stopRecording()
{
    if (!m_capture)
        return;
    const std::vector<std::string> lines = m_capture->recorder().lines();
    const auto last = m_capture->recorder().lastLine();
    m_capture.reset();
    const std::optional<std::size_t> selected = last ? std::optional<std::size_t>(*last - 1) : std::nullopt;
    if (m_insertRecording) {
        m_insertRecording = false;
        SetPicture(m_insertStart.image, QStringLiteral("MacroS_01"));
        m_insertStart.label->setText(m_window->text("Str400"));
        m_insertChoice->setEnabled(true);
        m_insertGroup->findChild<QLabel*>(QStringLiteral("GB_Dis"))->hide();
        for (const ModeChoice& choice : kInsertModes)
            m_insertGroup->findChild<QWidget*>(QLatin1String(choice.label))->setEnabled(true);
        m_ok.label->setEnabled(true);
        m_cancel.label->setEnabled(true);
        // The inserted steps wait for OK or Cancel.
        showSteps(lines, selected);
        return;
    }
    SetPicture(m_start.image, QStringLiteral("MacroS_01"));
    m_start.label->setText(m_window->text("Str400"));
    m_delayGroup->setEnabled(true);
    setDelayMode(m_mode, false);
    for (QWidget* widget : {static_cast<QWidget*>(m_libraryList), static_cast<QWidget*>(m_deviceList),
                            static_cast<QWidget*>(m_steps), static_cast<QWidget*>(m_new.label)})
        widget->setEnabled(true);
    commitSteps(lines, selected);
}

// --- Step editing ---------------------------------------------------------------------------------

void MacroPageView::editStep()
{
    const auto item = m_steps->selectedItem();
    if (!item || !selectedLibraryMacro())
        return;
    const std::vector<std::string> lines = m_steps->lines();
    const std::string& line = lines[*item + 1];
    Result<StepEdit> edit = userError("");
    if (line.starts_with('0')) {
        const auto delay = askStepDelay(*m_window);
        if (!delay)
            return;
        edit = editDelay(lines, *item, *delay);
    } else if (line.starts_with('1') || line.starts_with('2')) {
        buttons::ui::EditKeyDialog dialog(
            m_window, line.starts_with('1') ? buttons::KeyStep::Press : buttons::KeyStep::Release,
            m_window->layout(), m_window->language());
        const auto stepText = dialog.askStepText();
        if (!stepText)
            return;
        edit = editKey(lines, *item, *stepText, kMacroSlotSize);
    } else {
        return;
    }
    if (!edit) {
        showError(edit.error());
        return;
    }
    commitSteps(edit->lines, edit->selected);
}

void MacroPageView::deleteSelectedStep()
{
    const auto item = m_steps->selectedItem();
    if (!item || !selectedLibraryMacro())
        return;
    const auto edit = deleteStep(m_steps->lines(), *item);
    if (!edit) {
        tarvik::ui::systemMessage(m_window, QString::fromStdString(edit.error().message));
        return;
    }
    if (*edit)
        commitSteps((*edit)->lines, (*edit)->selected);
}

void MacroPageView::openInsertPanel()
{
    if (!selectedLibraryMacro() || !m_steps->selectedItem())
        return;
    m_deviceList->setEnabled(false);
    m_new.label->setEnabled(false);
    m_start.label->setEnabled(false);
    m_savedTop = m_steps->verticalScrollBar()->value();
    m_savedSelection = m_steps->selectedItem();
    m_delayGroup->hide();
    m_insertBase->show();
    m_insertGroup->show();
    m_insertGroup->raise();
    m_insertChoice->setCurrentIndex(0);
    insertChoiceChanged(0);
}

void MacroPageView::insertChoiceChanged(int index)
{
    static const char* const kBase[kInsertChoiceCount] = {
        "InsertDelayBase", "InsertDelayBase", "InsertKeyBase",   "InsertKeyBase",
        "InsertXYBase",    "InsertXYBase",    "InsertDelayBase", "InsertDelayBase"};
    if (index < 0 || index >= kInsertChoiceCount)
        return;
    SetPicture(m_insertBase, QLatin1String(kBase[index]));
    const bool delay = index <= 1, key = index == 2 || index == 3, axis = index == 4 || index == 5,
               repeat = index >= 6;
    auto show = [this](const char* name, bool shown) {
        m_insertGroup->findChild<QWidget*>(QLatin1String(name))->setVisible(shown);
    };
    show("lbl_Delay", delay);
    show("Edt_InsertDelay", delay || key);
    show("lbl_s_A", delay || key);
    for (const ModeChoice& choice : kInsertModes) {
        show(choice.label, key);
        show(choice.led, key);
    }
    m_insertStart.setShown(key);
    show("lbl_XAxisValue", axis);
    show("edt_XAxisValue", axis);
    show("lbl_YAxisValue", axis);
    show("edt_YAxisValue", axis);
    show("lbl_Repeat", repeat);
    show("edt_Repeat", repeat);
    m_repeat->setEnabled(index == 6);
    if (key) {
        setDelayMode(m_insertMode, true);
        m_insertDelay->move(m_window->layout().position("InsertDelayEdit").x,
                            m_window->layout().position("InsertDelayEdit").y);
    } else {
        m_insertDelay->setReadOnly(false);
        m_insertDelay->move(m_window->layout().position("InsertAxisEdit").x,
                            m_window->layout().position("InsertAxisEdit").y);
    }
    m_insertGroup->findChild<QLabel*>(QStringLiteral("lbl_Delay"))->move(12, m_insertDelay->y() + 2);
    m_insertGroup->findChild<QLabel*>(QStringLiteral("lbl_s_A"))
        ->move(m_insertDelay->x() + 52, m_insertDelay->y() + 2);
    m_ok.label->setText(m_window->text(key ? "Str421" : "Str420"));
}

void MacroPageView::insertStartClicked()
{
    if (m_capture) {
        if (m_insertRecording)
            stopRecording();
        return;
    }
    const auto item = m_steps->selectedItem();
    if (!item)
        return;
    const bool front = m_insertChoice->currentIndex() == 2;
    MacroRecorder recorder(recorderSettings(true), m_steps->lines(), *item + (front ? 1 : 2));
    if (recorder.usedBytes() >= recorder.capacity())
        return;
    m_insertRecording = true;
    SetPicture(m_insertStart.image, QStringLiteral("MacroS_03"));
    m_insertStart.label->setText(m_window->text("Str401"));
    m_insertChoice->setEnabled(false);
    m_insertGroup->findChild<QLabel*>(QStringLiteral("GB_Dis"))->show();
    for (const ModeChoice& choice : kInsertModes)
        m_insertGroup->findChild<QWidget*>(QLatin1String(choice.label))->setEnabled(false);
    m_insertDelay->setReadOnly(true);
    m_ok.label->setEnabled(false);
    m_cancel.label->setEnabled(false);
    // The inserted steps belong to the open macro until OK or Cancel: no other macro may be opened,
    // made or recorded meanwhile.
    setOtherMacrosEnabled(false);
    m_capture = std::make_unique<RecordingCapture>(
        m_window, std::move(recorder), kStartButtons, [this] { showRecorded(); },
        [this] { stopRecording(); });
    m_steps->setFocus();
}

void MacroPageView::insertOk()
{
    if (m_capture)
        return;
    const int index = m_insertChoice->currentIndex();
    const auto item = m_steps->selectedItem();
    if (!item)
        return;
    const InsertValues values{delayValue(m_insertDelay->text().toStdString()),
                              axisValue(m_x->text().toStdString()), axisValue(m_y->text().toStdString()),
                              repeatValue(m_repeat->text().toStdString())};
    const auto edit =
        insertStep(m_steps->lines(), *item, static_cast<InsertChoice>(index), values, kMacroSlotSize);
    if (!edit) {
        showError(edit.error());
        return;
    }
    if (commitSteps(edit->lines, edit->selected))
        closeInsertPanel();
}

void MacroPageView::insertCancel()
{
    if (m_capture)
        return;
    closeInsertPanel();
    openLibraryMacro();
    if (m_savedSelection && *m_savedSelection < static_cast<std::size_t>(m_steps->count()))
        m_steps->setCurrentRow(static_cast<int>(*m_savedSelection));
    m_steps->verticalScrollBar()->setValue(m_savedTop);
}

void MacroPageView::setOtherMacrosEnabled(bool enabled)
{
    for (QWidget* widget : {static_cast<QWidget*>(m_libraryList), static_cast<QWidget*>(m_deviceList),
                            static_cast<QWidget*>(m_new.label), static_cast<QWidget*>(m_start.label)})
        widget->setEnabled(enabled);
}

void MacroPageView::closeInsertPanel()
{
    m_insertGroup->hide();
    m_insertBase->hide();
    m_delayGroup->show();
    setOtherMacrosEnabled(true);
}

} // namespace tarvik::macros::ui
