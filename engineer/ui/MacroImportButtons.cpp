/*
 * Creates the engineer page's two import buttons hidden, and gives them engineer-term captions and
 * the engineer font. The base macro button only forwards to the stored callback. The gun macro
 * button picks a file, either through the small-dialog hook or a file dialog. It then merges the
 * bytes into the config's fire macro piece in place and writes that block to the mouse. Device
 * polling is paused and the busy window is shown around the write, and the device image is joined
 * back afterwards.
 */
#include "engineer/ui/MacroImportButtons.h"

#include "window/ui/PageHost.h"
#include "window/ui/SmallDialog.h"
#include "common/Files.h"
#include "engineer/ui/EngineerText.h"
#include "macros/FireMacros.h"
#include "macros/MacroTransfer.h"

#include <QFileDialog>
#include <QPushButton>

namespace tarvik::engineer::ui {

using tarvik::ui::PageHost;

namespace {

constexpr QRect kImportBaseButton{8, 40, 140, 24};
constexpr QRect kImportGunButton{152, 40, 140, 24};

// One table drives both the captions and the fonts in `applyLayout`, so a button listed here gets
// both.
constexpr TermCaption kCaptions[] = {{"Btn_ImportBaseMacro", 11}, {"Btn_ImportGunMacro", 12}};

} // namespace

void MacroImportButtons::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Engineer);
    for (const auto& [name, at] : {std::pair{"Btn_ImportBaseMacro", kImportBaseButton},
                                   std::pair{"Btn_ImportGunMacro", kImportGunButton}}) {
        auto* button = new QPushButton(page);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(at);
        // Both buttons start hidden.
        button->hide();
    }
    QObject::connect(window.control<QPushButton>(QStringLiteral("Btn_ImportBaseMacro")),
                     &QPushButton::clicked, page, [this] {
                         // An empty callback makes the click do nothing.
                         if (m_importBaseMacro)
                             m_importBaseMacro();
                     });
    QObject::connect(window.control<QPushButton>(QStringLiteral("Btn_ImportGunMacro")), &QPushButton::clicked,
                     page, [this, &window] { Btn_ImportGunMacroClick(window); });
}

void MacroImportButtons::applyLayout(PageHost& window)
{
    applyTermCaptions(window, kCaptions);
    const QFont font = engineerFont();
    for (const TermCaption& caption : kCaptions)
        window.control(QLatin1String(caption.name))->setFont(font);
}

void MacroImportButtons::Btn_ImportGunMacroClick(PageHost& window)
{
    window.HideAllMenu();
    std::optional<std::filesystem::path> file;
    // When the hook is set it replaces the file dialog; an absent or empty answer leaves no file
    // chosen.
    if (const auto& hook = tarvik::ui::smallDialogHook()) {
        if (const auto answer = hook(QStringLiteral("OpenDialog3")); answer && !answer->isEmpty())
            file = answer->toStdString();
    } else if (const QString chosen = QFileDialog::getOpenFileName(&window, QString(), QString(),
                                                                   QStringLiteral("LoadFile(*.bin)"));
               !chosen.isEmpty()) {
        file = chosen.toStdString();
    }
    shell::ShellState& state = window.state();
    std::span<std::uint8_t> piece = state.config.pieces[config::Piece::FireMacroArea];
    // Any missing piece of the preconditions, including a fire macro piece of the wrong size, ends
    // the click silently before the file is read.
    if (!file || !window.usableMouse() || !state.deviceStorageKind || piece.size() != macros::kFireBlockSize)
        return;
    const auto bytes = readWholeFile(*file, macros::kFireBlockSize);
    // A read failure shows its message and leaves the config untouched.
    if (!bytes) {
        window.showMessage(QString::fromStdString(bytes.error().message));
        return;
    }
    // The poll timer stays stopped for the whole write and restarts even when the write fails.
    window.devTimer().stop();
    window.busyWindow().showBusy();
    // The block wraps the piece's own memory, so the import changes `state.config` directly.
    macros::importFireMacros(macros::FireBlock(piece.data(), macros::kFireBlockSize), *bytes);
    const Status written = macros::WriteFireBlock(window.protocol(), *state.deviceStorageKind, state.config);
    // Runs whether or not the write succeeded, after it.
    config::JoinImage(state.config, state.deviceImage);
    window.busyWindow().hideBusy();
    window.devTimer().start();
    // The error is shown only after the busy window is hidden.
    if (!written)
        window.showMessage(QString::fromStdString(written.error().message));
}

} // namespace tarvik::engineer::ui
