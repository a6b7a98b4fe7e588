#include "device/ui/UpdatePageView.h"

#include "transfer/ImageOperations.h"
#include "window/ui/PageHost.h"
#include "common/Files.h"
#include "common/Hex.h"
#include "transfer/PatchTransfer.h"

#include <QDir>
#include <QFileDialog>

#include <chrono>

namespace tarvik::device::ui {

using tarvik::ui::PageHost;
using tarvik::ui::PictureButton;

namespace {

// Patch files are read whole; anything longer than a whole "Flash" memory is not a patch file.
constexpr std::size_t kMaxPatchFileBytes = 16 * 1024 * 1024;

PatchFileHook& fileHook()
{
    static PatchFileHook hook;
    return hook;
}

QString choosePatchFile(PageHost& window)
{
    if (fileHook())
        return fileHook()();
    return QFileDialog::getOpenFileName(&window, window.text("Str440"), QDir::homePath(),
                                        QStringLiteral("LoadFile(*.bin)"));
}

PictureButton pictureButton(PageHost& window, const char* label)
{
    const QString name = QLatin1String(label);
    return {window.control<QLabel>(tarvik::ui::imageNameOfLabel(name)),
            window.control<tarvik::ui::HoverLabel>(name)};
}

void showError(PageHost& window, const Error& error)
{
    window.showMessage(QString::fromStdString(error.message));
}

// The patch ranges of the file at `path` into the patch buffers. A file that cannot be read or is
// too short for `kind` gives its message and leaves the buffers as they were.
bool loadPatchFile(PageHost& window, const QString& path, config::StorageKind kind)
{
    const std::string name = path.toStdString();
    auto bytes = readWholeFile(name, kMaxPatchFileBytes);
    if (!bytes) {
        showError(window, bytes.error());
        return false;
    }
    if (Status loaded = config::LoadPatchFile(*bytes, name, kind, window.state().config.pieces); !loaded) {
        showError(window, loaded.error());
        return false;
    }
    return true;
}

// When `program`: backs up the mouse's memory, read until two reads agree, and sends the patch
// (nothing is sent when the reads disagree or the backup cannot be written). Then restarts the mouse and
// compares the checksum it reports after the restart with the one written.
void programAndRestart(PageHost& window, config::StorageKind kind, bool program)
{
    shell::ShellState& state = window.state();
    tarvik::ui::RestartNote note{window.text("Str121"), {}};
    if (program) {
        auto backup = session::backUpMouse(window.protocol(), session::backupFolder(),
                                           std::chrono::system_clock::now());
        if (!backup) {
            showError(window, backup.error());
            return;
        }
        note = {window.text("Str118").arg(QString::fromStdString(backup->string())), *backup};
    }
    window.devTimer().stop();
    window.CoverPages();
    window.busyIndicator().showBusy();
    std::optional<std::uint16_t> written;
    Status sent = Done{};
    if (program) {
        const config::PatchProgram patch = config::ProgramPatch(state.config, kind);
        written = patch.checksum;
        sent = config::SendPatchProgram(window.protocol(), patch);
    }
    window.busyIndicator().hideBusy();
    if (!sent)
        showError(window, sent.error());
    if (!window.ResetAndReconnect())
        return;
    // After the restart's read the buffers hold the mouse's own patch again.
    if (written && state.deviceStorageKind == kind)
        if (Status checked = config::checkProgrammedPatch(state.config.pieces, kind, *written); !checked) {
            window.showMessage(QString::fromStdString(checked.error().message));
            return;
        }
    if (sent)
        window.offerUndo(note);
}

} // namespace

void setPatchFileHook(PatchFileHook hook) { fileHook() = std::move(hook); }

void UpdatePageView::build(PageHost& window)
{
    QWidget* page = window.page(shell::Page::Update);
    for (const char* name : {"lbl_BINPath", "lbl_LoadBIN"}) {
        auto* label = new QLabel(page);
        label->setObjectName(QLatin1String(name));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const PictureButton load =
        tarvik::ui::makePictureButton(page, QStringLiteral("Btn_LoadBIN"), QStringLiteral("KeyS_01"));
    const PictureButton program =
        tarvik::ui::makePictureButton(page, QStringLiteral("Btn_Program"), QStringLiteral("KeyS_01"));
    for (const PictureButton& button : {load, program}) {
        button.label->setAlignment(Qt::AlignCenter);
        window.connectPictureHover(button, QStringLiteral("Key"));
    }
    QObject::connect(load.label, &tarvik::ui::HoverLabel::clicked, &window,
                     [this, &window] { Btn_LoadBINClick(window); });
    QObject::connect(program.label, &tarvik::ui::HoverLabel::clicked, &window,
                     [this, &window] { Btn_ProgramClick(window); });
}

void UpdatePageView::applyLayout(PageHost& window)
{
    const skin::LayoutConfig& layout = window.layout();
    const int colour = layout.colour("Color_I");
    QFont font(QString::fromStdString(window.language().fontName()));
    font.setPointSize(std::max(1, layout.value("Size_I")));
    const QString style = QStringLiteral("color: rgb(%1, %2, %3); background: transparent;")
                              .arg(colour & 0xFF)
                              .arg((colour >> 8) & 0xFF)
                              .arg((colour >> 16) & 0xFF);

    auto* path = window.control<QLabel>(QStringLiteral("lbl_BINPath"));
    path->setText(window.text("Str442"));
    auto* loaded = window.control<QLabel>(QStringLiteral("lbl_LoadBIN"));
    const skin::Point pathAt = layout.position("lbl_BINPath");
    const skin::Point loadedAt = layout.position("lbl_LoadBin");
    // The file name may be long: it gets the width of the page picture right of its place.
    const QLabel* picture = window.control<QLabel>(QStringLiteral("Img_P5"));
    const int loadedWidth = std::max(100, picture->geometry().right() - loadedAt.x - 8);
    for (QLabel* label : {path, loaded}) {
        label->setFont(font);
        label->setStyleSheet(style);
    }
    path->adjustSize();
    path->move(pathAt.x, pathAt.y);
    loaded->setGeometry(loadedAt.x, loadedAt.y, loadedWidth, QFontMetrics(font).height() + 4);

    const struct
    {
        const char* label;
        const char* layoutControl;
        const char* textId;
    } buttons[] = {{"Btn_LoadBIN", "Btn_LoadBin", "Str440"}, {"Btn_Program", "Btn_Program", "Str441"}};
    for (const auto& entry : buttons) {
        const PictureButton button = pictureButton(window, entry.label);
        const skin::Point at = layout.position(entry.layoutControl);
        button.place(at.x, at.y);
        button.label->setText(window.text(entry.textId));
        button.label->setFont(font);
        button.label->setStyleSheet(style);
    }
}

void UpdatePageView::pageShown(PageHost& window, shell::Marker marker)
{
    if (marker != shell::Marker::Update)
        return;
    window.control<QLabel>(QStringLiteral("lbl_LoadBIN"))->clear();
    m_firmwareLoaded = false;
}

void UpdatePageView::Btn_LoadBINClick(PageHost& window)
{
    const QString chosen = choosePatchFile(window);
    if (chosen.isEmpty())
        return;
    // Without a known storage kind there is no range to read.
    if (const auto kind = window.state().deviceStorageKind; kind && !loadPatchFile(window, chosen, *kind))
        return;
    window.control<QLabel>(QStringLiteral("lbl_LoadBIN"))->setText(QDir::toNativeSeparators(chosen));
    m_firmwareLoaded = true;
}

void UpdatePageView::Btn_ProgramClick(PageHost& window)
{
    const auto kind = window.state().deviceStorageKind;
    if (!window.usableMouse() || !m_firmwareLoaded || !kind)
        return;
    programAndRestart(window, *kind, true);
}

void Btn_PatchCodeClick(PageHost& window)
{
    window.HideAllMenu();
    const QString chosen = choosePatchFile(window);
    if (chosen.isEmpty())
        return;
    const auto kind = window.state().deviceStorageKind;
    // A "Flash" mouse that runs patch code already is only restarted.
    const bool program =
        kind && !(*kind == config::StorageKind::Flash && config::patchPresent(window.state().config.pieces));
    if (program && !loadPatchFile(window, chosen, *kind))
        return;
    programAndRestart(window, kind.value_or(config::StorageKind::I2C), program);
}

} // namespace tarvik::device::ui
