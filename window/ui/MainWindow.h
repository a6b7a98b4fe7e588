#pragma once
// The main window: the program's one controller. It holds the shell state, the mouse's link and
// protocol, the skin, layout and language, builds the skinned pages, runs the connection cycle and
// the page navigation, and hands each subsystem's page code its place (PageModule).
#include "window/ShellRules.h"
#include "window/ui/ControlIndex.h"
#include "window/ui/Dialogs.h"
#include "window/ui/PageHost.h"
#include "window/ui/PageModule.h"
#include "window/ui/SkinWidgets.h"
#include "common/Result.h"
#include "device/CommandProtocol.h"
#include "device/DeviceLink.h"
#include "device/EventListener.h"
#include "device/Pause.h"
#include "skin/language/EngineerTermTable.h"
#include "skin/language/LanguageTable.h"
#include "skin/layout/LayoutConfig.h"
#include "skin/layout/ProgramOptions.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tarvik::ui {

// The real waits of the connection cycle; tests scale them down.
struct Timings
{
    int pollIntervalMs = 3500;
    int pauseMs = 100;      // one pause of a wait, pending events run after each
    int arrivalPauses = 21; // 2.1 s after an interface came
    int restartPauses = 51; // 5.1 s after a device reset
    int beforeResetMs = 500;
    int captionTickMs = 200;
    int statusRefreshMs = 200; // after the mouse's own key is released, before the screen reads it
    double fetchPauseShare = 1.0; // of the pause the mouse needs after each fetched report

    Timings scaled(double factor) const;
};

class MainWindow : public PageHost
{
    Q_OBJECT
public:
    // `expectedKind`: the storage kind this run expects of the mouse; nothing for the kind that the
    // shipped factory image 1 names.
    MainWindow(device::HidService& service, Timings timings,
               std::optional<config::StorageKind> expectedKind = std::nullopt);
    ~MainWindow() override;

    // The start-up sequence. Fails on a layout or language resource that cannot be read; the
    // window then must not be shown.
    [[nodiscard]] Status FormCreate();
    void addModule(std::unique_ptr<PageModule> module); // before FormCreate
    // Before FormCreate: the first look for the mouse and its whole read run on a worker thread
    // while the window is built; the first polling step takes their answers instead of asking the
    // mouse again. The mouse sees the same reports in the same order.
    void readWhileBuilding() { m_readWhileBuilding = true; }
    // The answers of that first look and read, asked on a worker thread.
    struct FirstContact;
    // Starts the first look for the mouse and its whole read before the window, even before the
    // application object, exists: the read overlaps the program's own start-up. It asks what the
    // window's first polling step would ask (`expectedKind` as for the constructor). Nothing when
    // the program's options cannot be read; FormCreate then fails on them.
    [[nodiscard]] static std::unique_ptr<FirstContact>
    contactMouse(device::HidService& service, std::optional<config::StorageKind> expectedKind);
    // Before FormCreate, instead of readWhileBuilding(): the first polling step takes the answers of
    // `contact`, made by contactMouse on this window's HID service (without one, as above).
    void readWhileBuilding(std::unique_ptr<FirstContact> contact);
    // Before FormCreate: the modules that name a home page other than the key page are not built
    // at start-up. The engineer page's wait until it is first opened; the others are built once the
    // window has been painted for the first time (at the latest when the first look for the mouse
    // has its answers, or when their page is opened). Until then a module takes no part in
    // layouts, refreshes and the other steps.
    void deferPageBuilding() { m_deferPageBuilding = true; }

    // --- What pages may touch (PageHost) ----------------------------------------------------------
    shell::ShellState& state() override { return m_state; }
    const skin::LayoutConfig& layout() const override { return m_layout; }
    const skin::LanguageTable& language() const override { return *m_language; }
    const skin::ProgramOptions& options() const override { return m_options; }
    const skin::EngineerTermTable& engineerTerms() const override { return m_engineerTerms; }
    QString text(const char* id) const override;
    QWidget* page(shell::Page page) const override { return m_pages[static_cast<std::size_t>(page) - 1]; }
    void connectPictureHover(const PictureButton& button, const QString& family) override
    {
        connectHover(button, family);
    }
    void showMessage(const QString& text) override;
    void finishPartialWrite(const Status& written) override;
    device::CommandProtocol& protocol() override { return m_protocol; }
    bool usableMouse() const override { return m_link.usable(); }
    QTimer& devTimer() override { return m_devTimer; }
    BusyWindow& busyWindow() override { return *m_busy; }
    device::BusyIndicator& busyIndicator() override { return *m_busy; }

    // --- Connection cycle ---------------------------------------------------------------------
    void DevTimerTimer();
    // These three are true when the mouse was read and shown (and a whole write before it read
    // back as written).
    bool ReadDevInfo();
    bool Btn_Read();
    bool ReFindDev();
    // The device restart. The busy window and the status line say that the mouse restarts while
    // the pages stay covered; once it is back and read, `note` is shown. A mouse that does not come
    // back gets the no-device message, and polling goes on looking for it. True when it is back.
    bool ResetAndReconnect(const RestartNote& note = {}) override;
    // Writes the backup at `backup` back to the mouse whole (with a backup of its own first), then
    // restarts it; the message after the restart offers to undo this in turn.
    void undoWholeWrite(const std::filesystem::path& backup);
    // The message after a restart, with Undo when it names a backup.
    void offerUndo(const RestartNote& note) override;
    void DeviceLost();
    void RefreshErrorAP();
    void RestorePage();
    // The status line (lbl_Status): the connected mouse and its storage kind, the restart, no mouse,
    // or a mouse that this user may not open.
    void refreshStatusLine();

    // --- Screen and pages ---------------------------------------------------------------------
    void DataBufToUI() override;
    void RefreshUI() override;
    // `ButtonCodeTable` and the combo codes again from DataBuf, after a handler changed codes.
    void RefreshCodeTexts() override;
    void CoverPages() override;
    void UncoverPages() override;
    void FitPagesToSkin();
    void FitPagesToEngineer();
    void fitStatusLine(); // its place on the page shown
    void HideAllMenu() override;
    void RefreshAPPage();
    // The current CPI level as the mouse reports it now (the device event listener calls this).
    void RefreshCurrentDPIStatus();
    // The current profile as the mouse reports it now, shown as its profile button shows it (the
    // device event listener calls this); nothing changes when the mouse gives no profile.
    void RefreshCurrentProfileStatus();
    void ApplyLayout(int language);
    void SwitchLanguage(int language);
    void LoadSkinImages();
    void showOnlyPage(shell::Page page) override;
    void showPagePicture(shell::Marker marker);
    shell::Page currentPage() const override;

    // --- Buttons ------------------------------------------------------------------------------
    void profileButtonClicked(int profile);
    void pageButtonClicked(shell::Marker marker);
    void restoreButtonClicked(int image);
    void saveButtonClicked();
    void loadButtonClicked();
    void webButtonClicked();
    void backgroundDoubleClicked(shell::HiddenGate gate);
    // The built-in defaults for the LED type now chosen, written whole (backup first), then the
    // mouse restarts and is read again. Nothing happens without a mouse.
    void TLDefaultParameter() override;

    // The code texts of the last refresh.
    const std::array<std::string, 36>& buttonCodeTexts() const { return m_buttonCodes; }
    const std::array<std::string, 9>& comboCodeTexts() const { return m_comboCodes; }

protected:
    const ControlIndex& controls() const override { return m_controls; }
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct ModuleSlot
    {
        std::unique_ptr<PageModule> module;
        bool built = false;
    };
    void buildPages();
    // The modules built so far, in the order they were added.
    std::vector<PageModule*> builtModules() const;
    void buildModule(ModuleSlot& slot);
    bool waitsForItsPage(const PageModule& module) const;
    // Builds the waiting modules whose home page is `chosen` and brings them to where the others are.
    void buildWaitingModules(const std::function<bool(shell::Page)>& chosen);
    void buildPagesAfterFirstPaint();
    void buildPageWhenFirstOpened(shell::Page opened);
    void raiseCoverAndBar(shell::Page shown);
    void connectButtons();
    bool pageButtonAllowed();
    void enterPage(shell::Marker marker);
    void setShownIfPresent(const char* name, bool shown);
    void buildBar(QWidget* page, int n);
    void buildEngineerBar();
    void connectHover(const PictureButton& button, const QString& family);
    void placeBar(int n);
    void textControls();
    // Shows the pictures, captions and texts of `language`; the layout pass is left out when the
    // layout of that language has just been applied.
    enum class LayoutPass { Apply, AlreadyApplied };
    void showLanguage(int language, LayoutPass pass);
    void reselectBarPictures();
    void setFamilyPicture(const QString& family, const QString& picture);
    void startCaptionScroll(HoverLabel* label);
    void stopCaptionScroll();
    void captionTick();
    void waitProcessingEvents(int pauses);
    // Looks for the mouse under `target`'s ids; true when both feature handles are open.
    bool findTarget(const shell::TargetId& target);
    void InitNoDevice();
    // The state FormCreate starts from, before anything is known of a mouse.
    static shell::ShellState startState(const skin::ProgramOptions& options,
                                        std::optional<config::StorageKind> expectedKind);
    void awaitFirstContact();
    std::array<shell::CountPass, shell::kCountPasses> countInterfaces();
    bool foundTarget(const shell::TargetId& target);
    device::DeviceQueryResult deviceQuery();
    std::array<std::uint8_t, 12> readIdentity(config::StorageKind kind);
    Result<config::DeviceImage> readImage();
    void showHiddenControls(bool engineerUnlocked);
    // Backs up the mouse's memory (read again for it), shows `image`, writes it whole and restarts the
    // mouse; nothing is written when the backup cannot be made.
    // `doneId` names the text said after the restart; its "%1" is the backup's path.
    void writeWholeImageAndRestart(config::DeviceImage image, const char* doneId);
    // One more look for a mouse that did not answer, without a message when none is found.
    void lookAgain();
    void placeStatusLine();
    void backgroundMouseEvent(QMouseEvent* event);
    // The screen changes of a profile button, without its writes.
    void showProfilePage(int profile);

    device::HidService& m_service;
    Timings m_timings;
    std::optional<config::StorageKind> m_expectedKind;
    device::DeviceLink m_link;
    device::PrecisePause m_pause;
    device::CommandProtocol m_protocol;
    std::unique_ptr<BusyWindow> m_busy;
    QLabel* m_statusLine = nullptr;
    QString m_statusStyle;        // in the skin's colours
    QString m_statusWarningStyle; // for a mouse this user may not open
    shell::TargetId m_foundTarget; // the ids the mouse was last found under
    bool m_restarting = false;     // a device restart waits for the mouse
    bool m_lookAgain = false;      // polling looks for the mouse although no interface came
    bool m_lookingAgain = false;   // that look runs: a read that fails says nothing

    shell::ShellState m_state;
    skin::ProgramOptions m_options;
    skin::LayoutConfig m_layout;
    const skin::LanguageTable* m_language = nullptr;
    skin::EngineerTermTable m_engineerTerms;
    std::array<std::string, 36> m_buttonCodes;
    std::array<std::string, 9> m_comboCodes;

    std::array<QWidget*, shell::kPageCount> m_pages{};
    ControlIndex m_controls{*this};
    std::vector<ModuleSlot> m_modules;
    QTimer m_devTimer;
    QTimer m_labelRun; // the scrolling caption of the hovered label
    QPointer<HoverLabel> m_scrollLabel;
    QString m_keptCaption;
    QString m_workingCaption;
    int m_captionTicks = 0;
    bool m_engineerUnlocked = false; // the hidden mode was opened with the engineer's code
    bool m_startupPoll = false;      // the first polling step, right after start-up
    bool m_closing = false;
    enum class DragState { None, Pressed, Following };
    DragState m_dragState = DragState::None;
    QPoint m_dragStart;  // where the pointer was pressed, on the screen
    QPoint m_dragOrigin; // where the window was then          // the window is closing: waits end and nothing
                         // more is started
    std::unique_ptr<device::DeviceEventListener> m_listener; // the mouse's own keys
    // The image of the last whole write, until the read after the restart has been compared with it.
    std::optional<config::DeviceImage> m_writtenImage;
    bool m_readWhileBuilding = false;
    bool m_deferPageBuilding = false;
    bool m_firstPaintSeen = false;
    std::optional<bool> m_hiddenModeShown; // the last change of the hidden mode's controls, if any
    // The first contact made while the window was built, until the first polling step has taken
    // its answers. Last member: it ends its worker before the window's device objects go.
    std::unique_ptr<FirstContact> m_firstContact;
};

} // namespace tarvik::ui
