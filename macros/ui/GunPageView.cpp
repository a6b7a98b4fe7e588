/*
 * Wires up the gun page. build creates the parameter panel before the editor, which holds a
 * reference to it. It then adds the Confirm and Exit captions and loads the gun key list.
 * applyLayout builds one GunPageStyle from the layout and passes it to both panels. open shows the
 * page for one key-page button. Exit stops any recording and hides the hidden-mode widgets before
 * returning to the key page. Confirm first exits, then gives the button its gun code and writes to
 * the device.
 */
#include "macros/ui/GunPageView.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/PageHost.h"
#include "window/ui/QtText.h"
#include "macros/MacroTransfer.h"
#include "macros/ui/FireMacroEditorPanel.h"
#include "macros/ui/GunPageParts.h"
#include "macros/ui/GunParametersPanel.h"
#include "macros/ui/StepListView.h"

#include <array>
#include <tuple>

namespace tarvik::macros::ui {

using tarvik::ui::HoverLabel;
using tarvik::ui::PageHost;
using tarvik::ui::qs;
using tarvik::ui::RefreshStep;

namespace {

// Both action captions have this fixed size, placed at their layout points.
constexpr QSize kActionButton{100, 30};
// Passed to termId: termId(620) gives "Str620".
constexpr int kConfirmTerm = 620;
constexpr int kCancelTerm = 621;

QString termId(int n) { return QStringLiteral("Str%1").arg(n); }

} // namespace

GunPageView::GunPageView() = default;
GunPageView::~GunPageView() = default;

void GunPageView::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Gun);
    m_parameters = std::make_unique<GunParametersPanel>(window, page);
    for (const auto& [name, handler] :
         {std::pair{QStringLiteral("Btn_FireConfirm"), &GunPageView::Btn_FireConfirmClick},
          std::pair{QStringLiteral("Btn_FireExit"), &GunPageView::Btn_FireExitClick}}) {
        auto* button = new HoverLabel(page);
        button->setObjectName(name);
        button->setAlignment(Qt::AlignCenter);
        button->setCursor(Qt::PointingHandCursor);
        // The lambdas hold `window` by reference, so it must outlive the page's connections.
        QObject::connect(button, &HoverLabel::clicked, page,
                         [this, &window, handler] { (this->*handler)(window); });
    }
    // Built after m_parameters, which it holds by reference.
    m_editor = std::make_unique<FireMacroEditorPanel>(window, page, *m_parameters);
    loadGunKeys(window);
}

void GunPageView::loadGunKeys(PageHost& window)
{
    auto loaded = loadGunKeysAtStartup(gunKeyPath());
    if (!loaded) {
        // An unreadable list is left where it is; the program starts without it.
        showFireError(window, loaded.error());
        return;
    }
    if (loaded->file.exists) {
        // The list's entries are numbered from 1 and copied into a 0-based array: entry i goes to
        // codes[i − 1].
        std::array<config::ButtonCode, GunKeyList::kEntryCount> codes{};
        for (int i = 1; i <= GunKeyList::kEntryCount; ++i)
            codes[static_cast<std::size_t>(i - 1)] = loaded->file.list.code(i);
        // Set only when the file exists. Otherwise fireMacroFile keeps its current value.
        window.state().fireMacroFile = codes;
    }
    // A damaged file was kept under another name, and the message gives that name.
    if (loaded->keptAside)
        window.showMessage(
            QStringLiteral("\"%1\" was damaged and is kept as \"%2\".")
                .arg(qs(kGunKeyFileName), QString::fromStdString(loaded->keptAside->filename().string())));
}

void GunPageView::applyLayout(PageHost& window)
{
    const skin::LayoutConfig& layout = window.layout();
    const auto rgb = [&](std::string_view key) { return tarvik::ui::rgb(layout.colour(key)); };
    GunPageStyle style;
    style.font = QFont(qs(window.language().fontName()));
    // Clamped to at least 1 so a zero or negative "Size_J" still gives a usable size. The cards
    // use two points less: 11 gives 9, and 2 clamps to 1.
    style.font.setPointSize(std::max(1, layout.value("Size_J")));
    style.cardFont = style.font;
    style.cardFont.setPointSize(std::max(1, layout.value("Size_J") - 2));
    style.edit = QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; }")
                     .arg(rgb("Color_J_Font"), rgb("Color_J_Back"), rgb("Color_J_Border"));
    style.text = QStringLiteral("color: %1; background: transparent;").arg(rgb("Color_J"));
    style.list = QStringLiteral(
                     "QListWidget, QGroupBox, QComboBox { color: %1; background: %2; border: 1px solid %3; }")
                     .arg(rgb("Color_J_Font"), rgb("Color_J_Back"), rgb("Color_J_Border"));
    m_parameters->applyLayout(style);
    // Each caption is placed at its layout key, with its text from termId.
    for (const auto& [name, key, term] : {std::tuple{"Btn_FireConfirm", "FireConfirm", kConfirmTerm},
                                          std::tuple{"Btn_FireExit", "FireCancel", kCancelTerm}}) {
        const skin::Point at = layout.position(key);
        auto* button = window.control<HoverLabel>(QString::fromLatin1(name));
        button->setGeometry(QRect(QPoint(at.x, at.y), kActionButton));
        button->setFont(style.font);
        button->setStyleSheet(style.text);
        button->setText(window.text(termId(term).toLatin1().constData()));
    }
    // The editor is laid out last, with the same style.
    m_editor->applyLayout(style);
}

void GunPageView::refresh(PageHost& window, RefreshStep step)
{
    // The offsets and colours come with the profile parameters; a shown gun page follows them.
    if (step == RefreshStep::ProfileAndLed && window.currentPage() == shell::Page::Gun)
        m_parameters->fillGroups();
}

void GunPageView::hideMenus(PageHost&)
{
    if (m_editor)
        m_editor->hideMenus();
}

void GunPageView::open(PageHost& window, int button, std::uint8_t gunCarryOver)
{
    m_button = button;
    m_gunCarryOver = gunCarryOver;
    window.showOnlyPage(shell::Page::Gun);
    // Always starts on gun 1, which also refills the groups and the spray pattern.
    m_parameters->selectGun(1);
    // Lists the fire macros again, keeping any macro already open.
    m_editor->showFireMacros();
}

void GunPageView::Btn_FireConfirmClick(PageHost& window)
{
    // Exiting first stores any running recording and leaves the page before the code is assigned
    // and written.
    Btn_FireExitClick(window);
    // The key page's step list is cleared.
    if (auto* steps = window.control<StepListView>(QStringLiteral("LB_macro")))
        steps->showLines({}, std::nullopt);
    shell::ShellState& state = window.state();
    const int profile = state.keyProfile;
    const int gun = m_parameters->gun();
    const GunPreset& preset = gunPreset(gun);
    // The key page's caption "Key<button>" takes the chosen gun's name.
    if (auto* caption = window.control<HoverLabel>(QStringLiteral("Key%1").arg(m_button)))
        caption->setText(window.text(std::string(preset.nameId).c_str()));
    // The code depends on the gun, the keep-left box, the two program options and the carry-over
    // byte given to open.
    const config::ButtonCode code = gunButtonCode(gun, m_parameters->keepLeft(), window.options().gun6Num,
                                                  window.options().gun7Num, m_gunCarryOver);
    // The code texts are refreshed only when the store reports true.
    if (storeGunButtonCode(state.config.dataBuf, profile, m_button, code))
        window.RefreshCodeTexts();
    // While refreshing, or with no known storage kind, nothing is written; the edits stay in
    // memory.
    if (state.refreshing || !state.deviceStorageKind)
        return;
    // The fire macros are written only if the rebase succeeded. Either way the busy window is
    // hidden and the result goes to finishPartialWrite.
    Status written = config::RebaseExtended(window.protocol(), *state.deviceStorageKind, state.config.dataBuf,
                                            state.stagedExtended);
    if (written)
        written =
            WriteFireConfirm(window.protocol(), *state.deviceStorageKind, state.config, state.stagedExtended);
    window.busyWindow().hide();
    window.finishPartialWrite(written);
}

void GunPageView::Btn_FireExitClick(PageHost& window)
{
    // Any recording is stored and the insert panel closed before the widgets are hidden.
    m_editor->stopRecording();
    m_editor->closeInsertPanel();
    window.HideAllMenu();
    // Each widget is looked up by name, and names with no control are skipped.
    for (const char* name : {"Btn_FireStart", "Img_FireStart", "LB_FireMacroName", "LB_FireMacro",
                             "GB_FireDelay", "Img_FireDelay"})
        if (QWidget* hidden = window.control(QString::fromLatin1(name)))
            hidden->hide();
    window.showOnlyPage(shell::Page::Keys);
}

} // namespace tarvik::macros::ui
