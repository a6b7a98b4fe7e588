// The window against the simulated mouse: real widgets found by name, clicks and hovers as a
// person makes them, and the reports the mouse receives as the oracle.
#include "window/ui/MainWindow.h"
#include "app/pages/Pages.h"
#include "transfer/ImageOperations.h"
#include "window/ui/Dialogs.h"
#include "window/ui/FirstContact.h"
#include "window/ui/SingleInstance.h"
#include "common/Files.h"
#include "config/FactoryImages.h"
#include "device/Trace.h"
#include "device/sim/SimulatedHidService.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <QTimer>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace tarvik::ui {
namespace {

using device::SimulatedHidService;

class MainWindowTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        setPasswordHook([this] {
            ++passwordAsked;
            return password;
        });
    }

    // Creates the window; the first polling step runs at the next event processing.
    void start(std::optional<config::StorageKind> expectedKind = std::nullopt, bool readWhileBuilding = false)
    {
        makeWindow(expectedKind);
        if (readWhileBuilding)
            window->readWhileBuilding();
        const Status created = window->FormCreate();
        ASSERT_TRUE(created.ok()) << created.error().message;
    }

    void startConnected(std::optional<config::StorageKind> expectedKind = std::nullopt)
    {
        start(expectedKind);
        waitForRead();
    }

    bool covered() const
    {
        return window->control<QWidget>(QStringLiteral("Disable_All_1"))->isVisibleTo(window.get());
    }

    QString statusLine() const { return window->control<QLabel>(QStringLiteral("lbl_Status"))->text(); }

    // The status line's texts seen while `act` runs (with "|covered" while the pages are covered),
    // without those of before.
    std::set<QString> statusWhile(const std::function<void()>& act)
    {
        std::set<QString> seen;
        const QString before = statusLine();
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const QString line = statusLine();
            if (line != before)
                seen.insert(line + (window->busyWindow().caption() == line && covered()
                                        ? QStringLiteral("|covered")
                                        : QString()));
        });
        sampler.start(0);
        act();
        return seen;
    }

    // The backups this test made, where the program puts them.
    static std::vector<std::filesystem::path> backupFiles()
    {
        std::vector<std::filesystem::path> files;
        const auto folder = session::backupFolder();
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                files.push_back(entry.path());
        std::ranges::sort(files);
        return files;
    }

    std::optional<QString> password;
    int passwordAsked = 0;
};

const QString kStr022 = QStringLiteral("Finding the specified device");
const QString kNoDevice = QStringLiteral("No Device Found\rPlease check your device is attached to USB port");
const QString kConnected = QStringLiteral("Connected: Gaming Mouse (I2C)");

TEST_F(MainWindowTest, StartsOnDefaultImageOneWithPagesCovered)
{
    sim.addMouse(config::StorageKind::I2C);
    start();
    // Before the first polling step: the factory image is on screen and nothing can be clicked.
    EXPECT_TRUE(window->state().errorPageShown);
    EXPECT_TRUE(covered());
    EXPECT_EQ(window->state().deviceImage.bytes,
              config::LoadDefaultImages(config::StorageKind::I2C)[0].bytes);
    EXPECT_EQ(window->currentPage(), shell::Page::Keys);
    EXPECT_EQ(picture(QStringLiteral("Img_Main_3")), QStringLiteral("SetS_03"));
    EXPECT_EQ(window->buttonCodeTexts()[0], "01010000"); // profile 1 button 1: left key
    EXPECT_TRUE(sentReports().empty());

    runUntil([this] { return !window->state().errorPageShown; });
    EXPECT_FALSE(covered());
    EXPECT_TRUE(messages.empty());
}

// A program that expects a "Flash" mouse shows twelve "Key Off" keys while no mouse has been
// found: its default image holds no profiles, and no LED package is known to build them from.
// The polling steps that find nothing keep that view.
TEST_F(MainWindowTest, FlashProgramWithoutAMouseShowsKeysOff)
{
    start(config::StorageKind::Flash);
    const auto profile1 = [this] {
        const auto& texts = window->buttonCodeTexts();
        return std::vector<std::string>(texts.begin(), texts.begin() + config::kButtonCount);
    };
    const std::vector<std::string> off(config::kButtonCount, "00000000");
    EXPECT_EQ(profile1(), off);
    QTest::qWait(100); // a few polling steps
    EXPECT_TRUE(window->state().errorPageShown);
    EXPECT_EQ(profile1(), off);
}

TEST_F(MainWindowTest, PageButtonsWithoutAMouseShowTheFindingMessage)
{
    start();
    QTest::qWait(20);
    for (const char* button : {"Btn_Adv_1", "Btn_Switch_2", "Btn_Macro_3", "Btn_Confirm1_1", "Btn_Save_1"}) {
        messages.clear();
        click(QLatin1String(button));
        EXPECT_EQ(messages, std::vector<QString>{kStr022}) << button;
    }
    EXPECT_EQ(window->currentPage(), shell::Page::Keys);
    // Language and exit buttons need no mouse.
    messages.clear();
    click(QStringLiteral("Btn_Lang2_1"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->state().languageIndex, 2);
}

TEST_F(MainWindowTest, GameModeSendsExactlyItsFiveWrites)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    clearTrace();
    click(QStringLiteral("Btn_Switch_1"));
    EXPECT_EQ(sentReports(), (std::vector<std::string>{"40 05 00 A7 04 00 00 01", "40 05 00 A8 0F 00 00 01",
                                                       "40 05 00 A9 00 00 00 01", "40 05 00 AA 20 00 00 01",
                                                       "40 05 00 A4 F1 00 00 01"}));
    EXPECT_EQ(window->state().config.dataBuf[164], 0xF1);
    EXPECT_EQ(window->state().marker, shell::Marker::Profile2);
    EXPECT_EQ(picture(QStringLiteral("Img_Switch_4")), QStringLiteral("SetS_03"));
    EXPECT_EQ(picture(QStringLiteral("Img_Main_4")), QStringLiteral("SetS_01"));
}

TEST_F(MainWindowTest, KeyLabelsNameTheCurrentProfilesFunctions)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    auto caption = [this](int key) {
        return window->control<HoverLabel>(QStringLiteral("Key%1").arg(key))->text();
    };
    EXPECT_EQ(caption(1), QStringLiteral("Left Key"));
    EXPECT_EQ(caption(2), QStringLiteral("Backward"));
    click(QStringLiteral("Btn_Switch_1"));
    EXPECT_EQ(caption(1), QStringLiteral("Fire Macro Key")); // profile 2 holds the gun functions
    click(QStringLiteral("Btn_Main_1"));
    EXPECT_EQ(caption(1), QStringLiteral("Left Key"));
    click(QStringLiteral("Btn_Lang2_1"));
    EXPECT_EQ(caption(1).toStdString(), skin::LanguageTable::shipped()[1].Text("Str210"));
}

TEST_F(MainWindowTest, NoRegisterWriteReachesTheMouseDuringTheWholeRead)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    bool sawRead = false;
    for (const std::string& report : sentReports()) {
        EXPECT_NE(report.substr(0, 5), "40 05") << report;
        sawRead = sawRead || report.rfind("40 09 00 00 08 00", 0) == 0; // the 2048-byte read at 0
    }
    EXPECT_TRUE(sawRead);
}

TEST_F(MainWindowTest, UnpluggingShowsNoDeviceAndCoversThePages)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    ASSERT_FALSE(covered());
    sim.unplug();
    runUntil([this] { return !messages.empty(); });
    EXPECT_EQ(messages, std::vector<QString>{kNoDevice});
    EXPECT_TRUE(covered());
    EXPECT_TRUE(window->state().errorPageShown);
    EXPECT_FALSE(window->usableMouse());
    EXPECT_FALSE(window->state().deviceStorageKind);

    // Plugged back in, it is found and read again.
    messages.clear();
    sim.replug();
    runUntil([this] { return !window->state().errorPageShown; });
    EXPECT_FALSE(covered());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, FlashMouseForAnI2CProgramIsRefusedWithoutARead)
{
    sim.addMouse(config::StorageKind::Flash);
    start();
    runUntil([this] { return !messages.empty(); });
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("TarvikData.bin file type error")});
    for (const std::string& report : sentReports())
        EXPECT_NE(report.rfind("40 09", 0), 0u) << "a block read was sent: " << report;
    EXPECT_TRUE(window->state().errorPageShown);
    EXPECT_TRUE(covered());
}

TEST_F(MainWindowTest, FlashProgramReadsAFlashMouseWhole)
{
    sim.addMouse(config::StorageKind::Flash);
    startConnected(config::StorageKind::Flash);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->state().deviceImage.bytes.size(), config::kFlashMemorySize);
    EXPECT_EQ(window->state().deviceStorageKind, config::StorageKind::Flash);
}

TEST_F(MainWindowTest, ForeignIdentityIsRefusedUnlessItIsTheReservePair)
{
    // The mouse reports vendor and product numbers 5 and 6 in its Extended section.
    std::vector<std::uint8_t> memory = config::factoryFreshImage(config::StorageKind::I2C).bytes;
    memory[484] = 5;
    memory[485] = 6;
    sim.addMouse(config::StorageKind::I2C, memory);
    start();
    runUntil([this] { return !messages.empty(); });
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("The mouse manufacturer or product id error")});
    EXPECT_TRUE(window->state().errorPageShown);
    EXPECT_TRUE(window->devTimer().isActive()); // polling goes on after OK

    window.reset();
    messages.clear();
    start();
    window->state().reserveVendorNo = 5;
    window->state().reserveProductNo = 6;
    runUntil([this] { return !window->state().errorPageShown; });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->state().deviceImage.bytes[484], 5);
}

// Reading the mouse while the window is built, or from before the window exists, is only faster:
// the mouse sees the same reports in the same order and the window ends in the same state, for a
// mouse it reads and for the mice it refuses.
TEST_F(MainWindowTest, ReadingWhileBuildingSendsWhatTheFirstPollSends)
{
    std::vector<std::uint8_t> foreign = config::factoryFreshImage(config::StorageKind::I2C).bytes;
    foreign[484] = 5;
    foreign[485] = 6;
    struct Case
    {
        const char* name;
        config::StorageKind kind;
        std::vector<std::uint8_t> memory;
    };
    const Case cases[] = {{"I2C mouse", config::StorageKind::I2C,
                           config::factoryFreshImage(config::StorageKind::I2C).bytes},
                          {"Flash mouse for an I2C program", config::StorageKind::Flash,
                           config::factoryFreshImage(config::StorageKind::Flash).bytes},
                          {"foreign identity", config::StorageKind::I2C, foreign}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedHidService mouse;
        mouse.addMouse(c.kind, c.memory);
        windowtest::ReportTrace reports{mouse};
        struct Outcome
        {
            std::vector<std::string> sent;
            std::vector<QString> messages;
            bool errorPage;
            std::vector<std::uint8_t> image;
        };
        enum class Read { ByFirstPoll, WhileBuilding, BeforeTheWindow };
        auto run = [&](Read read) {
            messages.clear();
            reports.clear();
            auto contact = read == Read::BeforeTheWindow
                               ? MainWindow::contactMouse(reports.service(), std::nullopt)
                               : nullptr;
            window = std::make_unique<MainWindow>(reports.service(), Timings{}.scaled(0.01));
            addPageModules(*window);
            if (read == Read::WhileBuilding)
                window->readWhileBuilding();
            else if (read == Read::BeforeTheWindow)
                window->readWhileBuilding(std::move(contact));
            EXPECT_TRUE(window->FormCreate().ok());
            runUntil([this] {
                return !messages.empty() || (window->state().deviceStorageKind && !window->state().refreshing &&
                                             !window->state().errorPageShown);
            });
            Outcome outcome{reports.sent(), messages, window->state().errorPageShown,
                            window->state().deviceImage.bytes};
            window.reset();
            return outcome;
        };
        const Outcome polled = run(Read::ByFirstPoll);
        EXPECT_FALSE(polled.sent.empty());
        for (const Read read : {Read::WhileBuilding, Read::BeforeTheWindow}) {
            SCOPED_TRACE(read == Read::WhileBuilding ? "while building" : "before the window");
            const Outcome early = run(read);
            EXPECT_EQ(early.sent, polled.sent);
            EXPECT_EQ(early.messages, polled.messages);
            EXPECT_EQ(early.errorPage, polled.errorPage);
            EXPECT_EQ(early.image, polled.image);
        }
    }
}

// Pages built after the window's first paint, or when first opened, look, read and send as they
// would had they been built with the window: with no mouse, and with a mouse whose memory differs
// from the defaults, in two languages, up to the engineer page opened in the hidden mode.
TEST_F(MainWindowTest, PagesBuiltLaterMatchPagesBuiltWithTheWindow)
{
    password = QStringLiteral("VhrabuCvbAHQ");
    struct Case
    {
        bool mouse;
        int language;
    };
    for (const Case c : {Case{false, 2}, Case{true, 1}, Case{true, 2}}) {
        SCOPED_TRACE(::testing::Message() << "mouse " << c.mouse << ", language " << c.language);
        auto run = [&](bool deferred) {
            SimulatedHidService mouse;
            if (c.mouse)
                mouse.addMouse(config::StorageKind::I2C, windowtest::mouseMemory([](config::DataBuf& dataBuf) {
                                   dataBuf[config::kSensorRegisterOffset] = 0x5A;
                                   dataBuf[config::gunYOffsetOffset(2)] = 9;
                               }));
            windowtest::ReportTrace reports{mouse};
            window = std::make_unique<MainWindow>(reports.service(), Timings{}.scaled(0.01));
            addPageModules(*window);
            if (deferred) {
                window->readWhileBuilding();
                window->deferPageBuilding();
            }
            EXPECT_TRUE(window->FormCreate().ok());
            const auto macroPageAtStart = window->page(shell::Page::Macro)->findChildren<QWidget*>().size();
            windowtest::clickLabel(*window, QStringLiteral("Btn_Lang%1_1").arg(c.language));
            if (c.mouse)
                runUntil([this] {
                    return window->state().deviceStorageKind && !window->state().refreshing &&
                           !window->state().errorPageShown;
                });
            else
                QTest::qWait(100); // the first look for the mouse, which finds none
            EXPECT_EQ(macroPageAtStart < window->page(shell::Page::Macro)->findChildren<QWidget*>().size(), deferred);
            std::vector<std::string> seen;
            if (c.mouse) {
                QLabel* background = window->control<QLabel>(QStringLiteral("Img_Base_1"));
                for (int i = 0; i < 5; ++i)
                    QTest::mouseDClick(background, Qt::LeftButton);
                EXPECT_EQ(window->control(QStringLiteral("Pg_Parameter")) == nullptr, deferred);
                windowtest::clickLabel(*window, QStringLiteral("Btn_Engineer_1"));
                EXPECT_NE(window->control(QStringLiteral("Pg_Parameter")), nullptr);
                seen = windowtest::snapshot(*window);
            } else {
                for (int p = 1; p < shell::kPageCount; ++p)
                    for (std::string& line : windowtest::snapshot(*window->page(static_cast<shell::Page>(p))))
                        seen.push_back(std::move(line));
            }
            std::tuple outcome{seen, reports.sent(), window->state().config.dataBuf};
            window.reset();
            return outcome;
        };
        const auto [withWindow, withWindowSent, withWindowData] = run(false);
        const auto [deferred, deferredSent, deferredData] = run(true);
        ASSERT_EQ(deferred.size(), withWindow.size());
        for (std::size_t i = 0; i < withWindow.size(); ++i)
            ASSERT_EQ(deferred[i], withWindow[i]) << "control " << i;
        EXPECT_EQ(deferredSent, withWindowSent);
        EXPECT_EQ(deferredData, withWindowData);
    }
}

TEST_F(MainWindowTest, FifthBackgroundDoubleClickAsksForThePassword)
{
    start();
    QLabel* background = window->control<QLabel>(QStringLiteral("Img_Base_1"));
    password = QStringLiteral("wrong");
    for (int i = 0; i < 4; ++i)
        QTest::mouseDClick(background, Qt::LeftButton);
    EXPECT_EQ(passwordAsked, 0);
    QTest::mouseDClick(background, Qt::LeftButton);
    EXPECT_EQ(passwordAsked, 1);
    EXPECT_FALSE(window->state().hiddenMode);

    // The engineer's code unlocks the engineer controls; the next double-click locks them again.
    password = QStringLiteral("VhrabuCvbAHQ");
    for (int i = 0; i < 5; ++i)
        QTest::mouseDClick(background, Qt::LeftButton);
    EXPECT_EQ(passwordAsked, 2);
    EXPECT_TRUE(window->state().hiddenMode);
    EXPECT_TRUE(window->control<QWidget>(QStringLiteral("Btn_Engineer_1"))->isVisibleTo(window.get()));
    QTest::mouseDClick(background, Qt::LeftButton);
    EXPECT_EQ(passwordAsked, 2);
    EXPECT_FALSE(window->state().hiddenMode);
    EXPECT_FALSE(window->control<QWidget>(QStringLiteral("Btn_Engineer_1"))->isVisibleTo(window.get()));

    // The service code sets the hidden mode alone; the gun page's double-click then ends it.
    password = QStringLiteral("RuvidoVav");
    for (int i = 0; i < 5; ++i)
        QTest::mouseDClick(background, Qt::LeftButton);
    EXPECT_TRUE(window->state().hiddenMode);
    EXPECT_FALSE(window->control<QWidget>(QStringLiteral("Btn_Engineer_1"))->isVisibleTo(window.get()));
    QTest::mouseDClick(window->control<QLabel>(QStringLiteral("Img_Base_6")), Qt::LeftButton);
    EXPECT_FALSE(window->state().hiddenMode);
}

// A picture chosen while its label is hidden is drawn when the label is next shown, however often
// the label is hidden and shown again before the events after a page switch have all run.
// In every layout the engineer's bar button lies inside the window and covers no other button
// shown on the bar or beside it.
TEST_F(MainWindowTest, TheEngineerButtonFitsBesideTheOtherButtonsInEveryLayout)
{
    start();
    password = QStringLiteral("VhrabuCvbAHQ");
    for (int i = 0; i < 5; ++i)
        QTest::mouseDClick(window->control<QLabel>(QStringLiteral("Img_Base_1")), Qt::LeftButton);
    ASSERT_TRUE(window->state().hiddenMode);
    QWidget* page = window->control<QWidget>(QStringLiteral("Img_Engineer_1"))->parentWidget();
    for (int language = 1; language <= 3; ++language) {
        window->SwitchLanguage(language);
        const QRect engineer = window->control<QWidget>(QStringLiteral("Img_Engineer_1"))->geometry();
        EXPECT_TRUE(page->rect().contains(engineer)) << language;
        for (const QLabel* other : page->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Img_.*_1$")))) {
            if (other->objectName() == QLatin1String("Img_Engineer_1") || !other->isVisibleTo(page) ||
                other->geometry().contains(engineer))
                continue; // the page's own backgrounds hold every button
            EXPECT_FALSE(other->geometry().intersects(engineer))
                << "language " << language << ": " << other->objectName().toStdString();
        }
    }
}

TEST(SkinPictureTest, APictureChosenWhileHiddenIsDrawnAtEveryShow)
{
    QWidget page;
    auto* image = new QLabel(&page);
    page.show();
    for (const char* picture : {"SetS_01", "SetS_03", "SetS_01"}) {
        SCOPED_TRACE(picture);
        image->hide();
        SetPicture(image, QLatin1String(picture));
        EXPECT_TRUE(image->pixmap().isNull()); // not decoded while hidden
        image->show();
        EXPECT_EQ(image->pixmap().cacheKey(), skinPixmap(QLatin1String(picture)).cacheKey());
    }
}

TEST_F(MainWindowTest, LeavingABarButtonRestoresTheSelectedPicture)
{
    start();
    HoverLabel* label = window->control<HoverLabel>(QStringLiteral("Btn_Main_3"));
    const QPointF inside(5, 5);
    QEnterEvent enter(inside, inside, label->mapToGlobal(inside));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(picture(QStringLiteral("Img_Main_3")), QStringLiteral("SetS_02"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(picture(QStringLiteral("Img_Main_%1").arg(n)), QStringLiteral("SetS_03")) << n;

    HoverLabel* advanced = window->control<HoverLabel>(QStringLiteral("Btn_Adv_2"));
    QApplication::sendEvent(advanced, &enter);
    EXPECT_EQ(picture(QStringLiteral("Img_Adv_2")), QStringLiteral("SetS_02"));
    QApplication::sendEvent(advanced, &leave);
    EXPECT_EQ(picture(QStringLiteral("Img_Adv_2")), QStringLiteral("SetS_01"));
}

TEST_F(MainWindowTest, HoveredCaptionScrolls)
{
    start();
    HoverLabel* label = window->control<HoverLabel>(QStringLiteral("Btn_Adv_1"));
    ASSERT_EQ(label->text(), QStringLiteral("Advanced"));
    const QPointF inside(5, 5);
    QEnterEvent enter(inside, inside, label->mapToGlobal(inside));
    QApplication::sendEvent(label, &enter);
    runUntil([label] { return label->text() != QStringLiteral("Advanced"); });
    // The caption turns left with a gap after it; a loaded machine may show a later step first.
    const QStringList firstSteps = {QStringLiteral("dvanced    A"), QStringLiteral("vanced    Ad"),
                                    QStringLiteral("anced    Adv")};
    EXPECT_TRUE(std::ranges::any_of(firstSteps, [label](const QString& step) {
        return label->text().startsWith(step);
    })) << label->text().toStdString();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(label->text(), QStringLiteral("Advanced"));
}

TEST_F(MainWindowTest, ResetWritesTheFactoryImageAndSaysSoOnceTheMouseIsBack)
{
    std::vector<std::uint8_t> memory = config::factoryFreshImage(config::StorageKind::I2C).bytes;
    memory[300] ^= 0x55; // a changed profile
    sim.addMouse(config::StorageKind::I2C, memory);
    startConnected();
    EXPECT_EQ(statusLine(), kConnected);
    messages.clear();
    const std::set<QString> seen = statusWhile([this] { click(QStringLiteral("Btn_Confirm2_1")); });
    // While the mouse restarts the pages stay covered and the status line and the busy window say
    // so; the no-device message is not shown.
    EXPECT_TRUE(seen.contains(QStringLiteral("Restarting the mouse…|covered")));
    EXPECT_FALSE(seen.contains(QStringLiteral("No mouse found")));
    const auto backups = backupFiles();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Factory settings written; your previous "
                                                            "configuration was saved to %1.")
                                                 .arg(QString::fromStdString(backups[0].string()))});
    EXPECT_FALSE(window->state().errorPageShown);
    EXPECT_FALSE(covered());
    EXPECT_EQ(statusLine(), kConnected);
    const auto expected = config::LoadDefaultImages(config::StorageKind::I2C)[1].bytes;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sim.mouse().memory().begin()));
    EXPECT_EQ(window->state().deviceImage.bytes, expected);
    // The memory as it was is kept as the backup.
    std::ifstream kept(backups[0], std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(kept), {}), memory);
}

TEST_F(MainWindowTest, UndoAfterResetLeavesTheMouseAsBeforeAndCanItselfBeUndone)
{
    std::vector<std::uint8_t> memory = config::factoryFreshImage(config::StorageKind::I2C).bytes;
    memory[300] ^= 0x55;
    sim.addMouse(config::StorageKind::I2C, memory);
    startConnected();
    messages.clear();
    int offers = 0;
    setChoiceHook([&offers](const QString&) { return ++offers == 1; }); // Undo once, then OK
    click(QStringLiteral("Btn_Confirm2_1"));
    setChoiceHook({});
    EXPECT_EQ(offers, 2);
    EXPECT_TRUE(std::ranges::equal(sim.mouse().memory(), memory));
    EXPECT_EQ(window->state().deviceImage.bytes, memory);
    // Undo took a backup of its own (the factory image), which its message names.
    const auto backups = backupFiles();
    ASSERT_EQ(backups.size(), 2u);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Previous configuration written back; the one it "
                                                      "replaced was saved to ")));
    const QString undoBackup = messages[1].mid(messages[1].lastIndexOf(QLatin1Char(' ')) + 1).chopped(1);
    std::ifstream kept(undoBackup.toStdString(), std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(kept), {}),
              config::LoadDefaultImages(config::StorageKind::I2C)[1].bytes);
}

TEST_F(MainWindowTest, SaveKeepsWhatTheMouseHoldsAndLoadRefusesAWrongFileBeforeSendingAnything)
{
    std::vector<std::uint8_t> memory = config::factoryFreshImage(config::StorageKind::I2C).bytes;
    memory[300] ^= 0x55;
    sim.addMouse(config::StorageKind::I2C, memory);
    startConnected();
    messages.clear();
    // Saved under the chosen name with ".bin" added: the mouse's memory as it is.
    const auto saved = folder() / "profile";
    setFileHook([&saved] { return QString::fromStdString(saved.string()); });
    click(QStringLiteral("Btn_Save_1"));
    setFileHook({});
    runUntil([this] { return std::filesystem::exists(folder() / "profile.bin"); });
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Profile saved to %1.")
                                                 .arg(QString::fromStdString((folder() / "profile.bin").string()))});
    std::ifstream in(folder() / "profile.bin", std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), memory);

    // A file one byte short, and one of the right length with the storage marker of a "Flash"
    // mouse (0xF0 for 0xE0 at byte 495).
    const auto shortFile = folder() / "short.bin";
    const auto flashFile = folder() / "flash.bin";
    ASSERT_TRUE(writeFileAtomically(shortFile, std::span(memory).first(2047)));
    std::vector<std::uint8_t> flashMarked = memory;
    flashMarked[495] = 0xF0;
    ASSERT_TRUE(writeFileAtomically(flashFile, flashMarked));
    const std::pair<std::filesystem::path, QString> cases[] = {
        {shortFile, QStringLiteral("\"%1\": The file is 2047 bytes long; a profile for the \"I2C\" storage kind "
                                   "is 2048 bytes.")
                        .arg(QString::fromStdString(shortFile.string()))},
        {flashFile, QStringLiteral("Loading .bin is error!")},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file.string());
        setFileHook([&file] { return QString::fromStdString(file.string()); });
        messages.clear();
        clearTrace();
        click(QStringLiteral("Btn_Load_1"));
        setFileHook({});
        EXPECT_EQ(messages, std::vector<QString>{message});
        EXPECT_TRUE(sentReports().empty());
        EXPECT_TRUE(std::equal(memory.begin(), memory.end(), sim.mouse().memory().begin()));
    }
}

TEST_F(MainWindowTest, AMouseThatDoesNotComeBackWithinTheWaitIsReportedOnceAndFoundLater)
{
    sim.addMouse(config::StorageKind::I2C);
    startConnected();
    sim.setResetDelay(std::chrono::milliseconds(300)); // longer than the scaled restart wait
    messages.clear();
    click(QStringLiteral("Btn_Confirm1_1"));
    EXPECT_EQ(messages, std::vector<QString>{kNoDevice});
    EXPECT_TRUE(window->state().errorPageShown);
    EXPECT_FALSE(window->usableMouse());
    EXPECT_EQ(statusLine(), QStringLiteral("No mouse found"));
    // Polling goes on: the mouse is read when it is back, without being plugged in again.
    runUntil([this] { return !window->state().errorPageShown && !window->state().refreshing; });
    EXPECT_FALSE(window->state().errorPageShown);
    EXPECT_EQ(statusLine(), kConnected);
    EXPECT_EQ(messages, std::vector<QString>{kNoDevice});
}

TEST_F(MainWindowTest, AFaultDuringTheReadAtConnectionIsReadAgainOrLookedForAgain)
{
    // A refused command or a damaged answer inside the whole read: the read is made again. Faults
    // in every try: the mouse counts as gone, and polling finds it again without a replug.
    struct Case
    {
        std::vector<device::SimFault> faults;
        std::size_t noDeviceMessages;
    };
    std::vector<device::SimFault> everyCommand; // every try of the read and several looks after it
    for (unsigned at = 5; at <= 40; ++at)
        everyCommand.push_back({device::FaultKind::Refuse, at});
    const Case cases[] = {
        {{{device::FaultKind::Refuse, 5}}, 0},
        {{{device::FaultKind::Garbage, 299}}, 0},
        {everyCommand, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(device::simFaultText(c.faults.front()) + " x" + std::to_string(c.faults.size()));
        SimulatedHidService faulty;
        faulty.addMouse(config::StorageKind::I2C);
        faulty.injectFaults(c.faults);
        messages.clear();
        window = std::make_unique<MainWindow>(faulty, Timings{}.scaled(0.01));
        addPageModules(*window);
        ASSERT_TRUE(window->FormCreate().ok());
        runUntil([this] { return !window->state().errorPageShown && !window->state().refreshing; });
        EXPECT_FALSE(window->state().errorPageShown);
        EXPECT_TRUE(std::ranges::equal(window->state().deviceImage.bytes, faulty.mouse().memory()));
        EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(messages, kNoDevice)), c.noDeviceMessages);
        window.reset();
    }
}

// A first start at `key`, which finds nobody and answers, and a second one that asks it to come
// forward once. The second start asks from a thread of its own, as from another process: the first
// answers from its event loop while the second may wait for it to take the request.
void expectSecondStartActivatesFirst(const QString& key)
{
    ASSERT_FALSE(SingleInstance::askRunning(key));
    SingleInstance first(key);
    int activations = 0;
    first.onActivate([&activations] { ++activations; });
    first.answer();

    auto asked = std::async(std::launch::async, [&key] { return SingleInstance::askRunning(key); });
    windowtest::runUntil([&] {
        return activations > 0 && asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    EXPECT_TRUE(asked.get());
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, ASecondStartAsksTheFirstToComeForwardAndEnds)
{
    const tarvik::testing::UniqueFolder folder("tarvik-instance");
    expectSecondStartActivatesFirst(QString::fromStdString((folder.path() / "instance").string()));
}

#ifndef _WIN32
// A socket file left behind by a crashed run answers nobody: the next start takes it over, answers
// later starts, and leaves no file behind when it ends.
TEST(SingleInstance, ASocketLeftByACrashedRunIsTakenOver)
{
    const tarvik::testing::UniqueFolder folder("tarvik-instance");
    const std::filesystem::path path = folder.path() / "instance";
    const QString key = QString::fromStdString(path.string());
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int crashed = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(crashed, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(crashed, 1), 0);
        ::close(crashed);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    expectSecondStartActivatesFirst(key);
    EXPECT_FALSE(std::filesystem::exists(path));
}
#endif

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
