#pragma once
// The macro page: the PC macro library `LB_PCMacroName` and the mouse's macros `LB_MacroName` with
// their context panels, the step list `LB_macro` of the open macro with its panel, recording with
// its three delay modes, and the insert panel `Gb_Insert`.
#include "app/ui/PageModule.h"
#include "app/ui/SkinWidgets.h"
#include "macros/DeviceMacros.h"
#include "macros/MacroEditing.h"
#include "macros/MacroLibrary.h"
#include "macros/MacroRecorder.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QWidget;

namespace tarvik::macros::ui {

class RecordingCapture;
class StepListView;

class MacroPageView final : public tarvik::ui::PageModule
{
public:
    MacroPageView();
    ~MacroPageView() override;

    void build(tarvik::ui::MainWindow& window) override;
    std::optional<shell::Page> homePage() const override { return shell::Page::Macro; }
    void applyLayout(tarvik::ui::MainWindow& window) override;
    void refresh(tarvik::ui::MainWindow& window, tarvik::ui::RefreshStep step) override;
    void beforeWholeRead(tarvik::ui::MainWindow& window) override;
    void deviceLost(tarvik::ui::MainWindow& window) override;
    void hideMenus(tarvik::ui::MainWindow& window) override;

    // The engineer's import of a whole macro area file into the mouse (`Btn_ImportBaseMacro`).
    void importBaseMacro();

private:
    // --- Lists ---
    void refreshLibraryList(std::optional<std::size_t> select);
    void refreshDeviceList(std::optional<std::size_t> select);
    std::optional<std::size_t> selectedLibraryMacro() const;
    void openLibraryMacro();
    void openDeviceMacro();
    void clearEditor();
    void showSteps(std::vector<std::string> lines, std::optional<std::size_t> selected);
    // An opened macro's steps, and the delay mode (and fixed delay) it was recorded with.
    void showDecoded(DecodedMacro decoded);
    // Encodes the open step list into the selected library slot and writes the library file.
    bool commitSteps(std::vector<std::string> lines, std::optional<std::size_t> selected);
    // After a change of the library: says once a run that the file is saved by itself, and where.
    void librarySaved();
    void showError(const Error& error);

    // --- Library panel ---
    // The name dialog: a new or changed library macro name, nothing when cancelled or empty.
    std::optional<std::string> askMacroName();
    void newMacro();
    void renameMacro();
    void deleteLibraryMacro();
    void importOne();
    void importAll();
    void exportOne();
    void exportAll();
    void addToMouse();
    // --- Device panel ---
    void deleteDeviceMacro();
    void exportDeviceMacros();
    // Saves the changed device macros and buttons to the mouse and shows them.
    void saveToMouse(const DeviceMacros& macros, const config::DataBuf& dataBuf,
                     std::optional<std::size_t> select);
    // Runs a write to the mouse with the polling stopped, the pages covered and the busy window
    // shown; the memory image follows the written configuration.
    Status runWrite(const std::function<Status()>& write);
    DeviceMacros deviceMacros() const;

    // --- Recording ---
    void startClicked();
    void startRecording();
    void stopRecording();
    void showRecorded(); // the recorder's lines, the last recorded one selected
    void setDelayMode(DelayMode mode, bool insert);
    RecorderSettings recorderSettings(bool insert) const;

    // --- Step editing ---
    void editStep();
    void deleteSelectedStep();
    void openInsertPanel();
    void insertChoiceChanged(int index);
    void insertStartClicked();
    void insertOk();
    void insertCancel();
    void closeInsertPanel();
    // The library list, `LB_MacroName`, `Btn_New` and `Btn_Start`: what opens, makes or records
    // another macro.
    void setOtherMacrosEnabled(bool enabled);

    void showPanel(QFrame* panel, QPoint globalPos);
    bool listMouseEvent(QObject* watched, QEvent* event);
    void setCaption(const char* name, const char* id);

    tarvik::ui::MainWindow* m_window = nullptr;
    std::optional<LibraryStore> m_store;
    int m_shownOutsideChanges = 0; // the store's count when the library list was last filled
    std::unique_ptr<QObject> m_listFilter;

    QListWidget* m_libraryList = nullptr;
    QListWidget* m_deviceList = nullptr;
    StepListView* m_steps = nullptr;
    QFrame* m_libraryPanel = nullptr;
    QFrame* m_devicePanel = nullptr;
    QFrame* m_stepPanel = nullptr;
    QWidget* m_delayGroup = nullptr;
    QWidget* m_insertGroup = nullptr;
    QLabel* m_insertBase = nullptr;
    QComboBox* m_insertChoice = nullptr;
    QLineEdit* m_delay = nullptr;
    QLineEdit* m_insertDelay = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_repeat = nullptr;
    tarvik::ui::PictureButton m_new, m_start, m_insertStart, m_ok, m_cancel;

    DelayMode m_mode = DelayMode::Record;
    DelayMode m_insertMode = DelayMode::Record;
    std::unique_ptr<RecordingCapture> m_capture;
    bool m_insertRecording = false;
    bool m_savingSaid = false; // `librarySaved` has spoken
    // Restored by Cancel of the insert panel.
    int m_savedTop = 0;
    std::optional<std::size_t> m_savedSelection;
};

} // namespace tarvik::macros::ui
