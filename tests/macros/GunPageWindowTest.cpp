// The gun page against the simulated mouse: opened from the key page's "Fire Macro", driven through
// its widgets by name; the reports the mouse receives and its memory are the oracle.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "window/ui/SmallDialog.h"
#include "common/Files.h"
#include "config/ConfigFields.h"
#include "config/ConfigImage.h"
#include "config/FactoryImages.h"
#include "config/ImageLayout.h"
#include "device/Trace.h"
#include "device/sim/SimulatedHidService.h"
#include "device/sim/SimulatedMouse.h"
#include "macros/FireMacros.h"
#include "macros/ui/GunPageView.h"
#include "macros/ui/SprayPatternView.h"
#include "macros/ui/StepListView.h"
#include "tests/app/WindowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>

namespace tarvik::ui {
namespace {

using config::StorageKind;
using device::SimulatedHidService;

constexpr std::uint32_t kI2cFireBlock = 1536;

class GunPageWindowTest : public windowtest::WindowTest
{
protected:
    void start(StorageKind kind = StorageKind::I2C) { start(kind, config::factoryFreshImage(kind).bytes); }
    void start(StorageKind kind, std::vector<std::uint8_t> image)
    {
        sim.addMouse(kind, std::move(image));
        createWindow(kind);
        waitForRead();
        clearTrace();
    }

    // Profile `profile`'s key page, then "Fire Macro" in the menu of `Key<button>`.
    void openGunPage(int profile, int button)
    {
        constexpr const char* kProfileButtons[] = {"Btn_Main_1", "Btn_Switch_1", "Btn_Fixed_1"};
        click(QLatin1String(kProfileButtons[profile - 1]));
        click(QStringLiteral("Key%1").arg(button));
        click(QStringLiteral("Key_FireMacro"));
        clearTrace();
    }

    // The service code typed after five double-clicks on the gun page's background.
    void enterHiddenMode()
    {
        setPasswordHook([] { return std::optional(QStringLiteral("RuvidoVav")); });
        for (int i = 0; i < 5; ++i)
            QTest::mouseDClick(control(QStringLiteral("Img_Base_6")), Qt::LeftButton);
        setPasswordHook({});
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(shown(QStringLiteral("Btn_FireStart")));
    }

    // The addresses of the block writes, in order.
    std::vector<std::uint16_t> blockWriteAddresses()
    {
        std::vector<std::uint16_t> addresses;
        for (const std::string& line : sentReports()) {
            std::istringstream in(line);
            std::vector<int> bytes;
            std::string hex;
            while (in >> hex)
                bytes.push_back(std::stoi(hex, nullptr, 16));
            if (bytes.size() >= 6 && bytes[0] == 0x40 && bytes[1] == 0x07)
                addresses.push_back(static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]));
        }
        return addresses;
    }
    bool shown(const QString& name) { return control(name)->isVisibleTo(window.get()); }
    QLineEdit* edit(const QString& name) { return control<QLineEdit>(name); }
    // Types `text` into an emptied box as a person would.
    void type(const QString& name, const QString& text)
    {
        QLineEdit* box = edit(name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    std::vector<std::uint8_t> memory()
    {
        const auto bytes = sim.mouse().memory();
        return {bytes.begin(), bytes.end()};
    }
    std::uint8_t fireByte(int s, std::size_t offset)
    {
        return memory()[kI2cFireBlock + macros::kFireCodesOffset + static_cast<std::size_t>(s - 1) * 32 +
                        offset];
    }
    std::string codeInMouse(int profile, int button)
    {
        const std::uint32_t at =
            config::sectionAddress(
                static_cast<config::Section>(static_cast<int>(config::Section::Profile1) + profile - 1),
                StorageKind::I2C) +
            static_cast<std::uint32_t>((button - 1) * 4);
        const auto bytes = memory();
        return config::buttonCodeText({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
    }
};

TEST_F(GunPageWindowTest, FireMacroOnProfile2OpensGun1AndConfirmWritesInOrder)
{
    ASSERT_NO_FATAL_FAILURE(start());
    openGunPage(2, 4);
    ASSERT_EQ(window->currentPage(), shell::Page::Gun);
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Fire1"))), QStringLiteral("Gun1_02"));
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Fire2"))), QStringLiteral("Gun2_01"));
    // The shipped fire macro 1: count 0, X 0, Y 5, 50 ms.
    EXPECT_EQ(edit(QStringLiteral("Edt_FireY1"))->text(), QStringLiteral("5"));
    EXPECT_EQ(edit(QStringLiteral("Edt_FireTime1"))->text(), QStringLiteral("50"));
    EXPECT_FALSE(shown(QStringLiteral("Edt_FireCnt2")));
    EXPECT_TRUE(sentReports().empty()); // opening and filling send nothing

    click(QStringLiteral("Btn_Fire3"));
    type(QStringLiteral("Edt_FireY1"), QStringLiteral("9"));
    type(QStringLiteral("Edt_FireTime1"), QStringLiteral("70"));
    click(QStringLiteral("lbl_FireSelLeft"));
    EXPECT_TRUE(sentReports().empty()); // edits stay in memory until Confirm
    click(QStringLiteral("Btn_FireConfirm"));

    EXPECT_EQ(window->currentPage(), shell::Page::Keys);
    EXPECT_EQ(control<QLabel>(QStringLiteral("Key4"))->text(), QStringLiteral("M416 Fire"));
    // The Extended section read until two reads agree; the colours and the User section as register
    // writes, then the profiles at 192, the Extended section at 484 and the fire block at 1536, each
    // read back; last the User section read until two reads agree and the current profile poked.
    std::vector<std::string> commands;
    for (const std::string& report : sentReports())
        if (report.starts_with("40 "))
            commands.push_back(report);
    EXPECT_EQ(commands, (std::vector<std::string>{
                            "40 09 01 E4 00 0C 00 00", "40 09 01 E4 00 0C 00 00",
                            "40 05 00 39 FF 00 00 03", "40 05 00 3C 00 FF 00 03", "40 05 00 3F 00 00 FF 03",
                            "40 05 00 42 FF FF 00 03", "40 05 00 45 FF 00 FF 03", "40 05 00 48 00 FF FF 03",
                            "40 05 00 4B FF FF FF 03", "40 05 00 4E 00 00 00 03", "40 05 00 51 00 00 00 03",
                            "40 05 00 54 00 00 00 03", "40 06 00 39 00 1E 00 00", // colours
                            "40 05 00 A4 F1 04 01 03", "40 05 00 A7 04 0F 00 03", "40 05 00 AA 20 00 00 03",
                            "40 05 00 AD 00 00 00 03", "40 05 00 B0 00 00 00 03", "40 05 00 B3 00 00 00 03",
                            "40 05 00 B6 00 00 00 03", "40 05 00 B9 00 00 00 03", "40 05 00 BC 00 00 00 03",
                            "40 05 00 BF 73 00 00 01", "40 06 00 A4 00 1C 00 00", // User section
                            "40 07 00 C0 00 93 00 00", "40 09 00 C0 00 93 00 00", // profiles
                            "40 07 01 E4 00 0C 00 00", "40 09 01 E4 00 0C 00 00", // Extended section
                            "40 07 06 00 02 00 00 00", "40 09 06 00 02 00 00 00", // fire block
                            "40 06 00 A4 00 1C 00 00", "40 06 00 A4 00 1C 00 00", "40 05 00 A4 0F 00 00 01",
                            "40 05 00 A4 F1 00 00 01"}));
    EXPECT_EQ(codeInMouse(2, 4), "0B120100"); // no gun button in the image: the last byte is 00
    // Fire macro 3's Y byte and its interval (after "A1 FE 00 28 FD 00 04 00", Y at 8, delay 10..11).
    EXPECT_EQ(fireByte(3, 8), 9);
    EXPECT_EQ(fireByte(3, 10) << 8 | fireByte(3, 11), 70);
    EXPECT_TRUE(messages.empty());
}

TEST_F(GunPageWindowTest, ConfirmOnProfile1ChangesOnlyTheCaptionAndExitSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string before = codeInMouse(1, 3);
    openGunPage(1, 3);
    type(QStringLiteral("Edt_FireY1"), QStringLiteral("12"));
    click(QStringLiteral("Btn_FireExit"));
    EXPECT_EQ(window->currentPage(), shell::Page::Keys);
    EXPECT_TRUE(sentReports().empty());
    EXPECT_NE(fireByte(1, 8), 12);

    // The kept change reaches the mouse with a later Confirm; profile 1's code stays.
    openGunPage(1, 3);
    EXPECT_EQ(edit(QStringLiteral("Edt_FireY1"))->text(), QStringLiteral("12"));
    click(QStringLiteral("Btn_FireConfirm"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Key3"))->text(), QStringLiteral("AKM Fire"));
    EXPECT_EQ(codeInMouse(1, 3), before);
    EXPECT_EQ(fireByte(1, 8), 12);
}

TEST_F(GunPageWindowTest, AGunCarriesTheLastGunButtonsLastByteNeverTheReplacedOnes)
{
    // Guns on profile 1 button 2 (last byte 00) and profile 3 button 7 (08, the last gun button);
    // profile 2 button 3 carries fire key 1 (0692003C).
    ASSERT_NO_FATAL_FAILURE(
        start(StorageKind::I2C, windowtest::mouseMemory([](config::DataBuf& dataBuf) {
                  config::writeCode(dataBuf, config::buttonOffset(1, 2), {0x0B, 0x12, 0x01, 0x00});
                  config::writeCode(dataBuf, config::buttonOffset(2, 3), {0x06, 0x92, 0x00, 0x3C});
                  config::writeCode(dataBuf, config::buttonOffset(3, 7), {0x0B, 0x00, 0x01, 0x08});
                  for (const auto profile :
                       {config::Section::Profile1, config::Section::Profile2, config::Section::Profile3})
                      config::SealSection(dataBuf, profile);
              })));
    // Gun 6 ("Gun6_Num" 2, left key not kept) over it ends in 08, not in the fire key's 3C.
    openGunPage(2, 3);
    click(QStringLiteral("Btn_Fire6"));
    click(QStringLiteral("Btn_FireConfirm"));
    EXPECT_EQ(codeInMouse(2, 3), "0B050208");
    EXPECT_TRUE(messages.empty());
}

TEST_F(GunPageWindowTest, ValueRulesAtTheirLimits)
{
    ASSERT_NO_FATAL_FAILURE(start());
    openGunPage(2, 4);
    struct Case
    {
        const char* box;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"Edt_FireCnt1", "300", "255"},      {"Edt_FireCnt1", "255", "255"},
        {"Edt_FireCnt1", "-3", "0"},         {"Edt_FireX1", "128", "127"},
        {"Edt_FireX1", "-128", "-127"},      {"Edt_FireY1", "-127", "-127"},
        {"Edt_FireTime1", "70000", "65535"}, {"Edt_FireX1Offset", "256", "255"},
        {"Edt_FireY1Offset", "7", "7"},      {"Edt_FireCnt1", "1a2", "12"}, // letters are not taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        type(QLatin1String(c.box), QLatin1String(c.typed));
        EXPECT_EQ(edit(QLatin1String(c.box))->text(), QLatin1String(c.shown));
    }
    // The "-" key is refused in an offset box: it keeps its value.
    QLineEdit* offset = edit(QStringLiteral("Edt_FireY1Offset"));
    offset->setCursorPosition(0);
    QTest::keyClick(offset, Qt::Key_Minus);
    EXPECT_EQ(offset->text(), QStringLiteral("7"));
    // An emptied box counts as 0 in the fire macro.
    type(QStringLiteral("Edt_FireY1"), QString());
    const auto block = window->state().config.pieces[config::Piece::FireMacroArea];
    EXPECT_EQ(block[macros::kFireCodesOffset + 8], 0);
    EXPECT_EQ(window->state().config.dataBuf[181], 7); // Y offset 1
    EXPECT_TRUE(sentReports().empty());
}

TEST_F(GunPageWindowTest, Gun7ShowsThreeGroupsFromFireMacros8To10)
{
    ASSERT_NO_FATAL_FAILURE(start());
    openGunPage(2, 5);
    setColourHook([](const QColor&) -> std::optional<QColor> { return QColor(10, 20, 30); });
    click(QStringLiteral("Btn_Fire7"));
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Fire7"))), QStringLiteral("Gun7_02"));
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_Fire1"))), QStringLiteral("Gun1_01"));
    for (int group = 1; group <= 3; ++group)
        EXPECT_TRUE(shown(QStringLiteral("Edt_FireCnt%1").arg(group)));
    for (int mode = 1; mode <= 5; ++mode)
        EXPECT_EQ(shown(QStringLiteral("Img_GunMode%1").arg(mode)), mode >= 3) << mode;
    type(QStringLiteral("Edt_FireY3"), QStringLiteral("20"));
    click(QStringLiteral("IB_FireColor3"));
    click(QStringLiteral("Btn_FireConfirm"));
    EXPECT_EQ(fireByte(10, 8), 0x14);
    // LED colour 10 lives at DataBuf 84 and is sent as a register write there.
    EXPECT_EQ(window->state().config.dataBuf[84], 10);
    EXPECT_EQ(codeInMouse(2, 5).substr(0, 6), "0B0703");

    // Gun 6 shows two groups and the first two mode pictures.
    openGunPage(2, 5);
    click(QStringLiteral("Btn_Fire6"));
    EXPECT_TRUE(shown(QStringLiteral("Edt_FireCnt2")));
    EXPECT_FALSE(shown(QStringLiteral("Edt_FireCnt3")));
    EXPECT_TRUE(shown(QStringLiteral("Img_GunMode2")));
    EXPECT_FALSE(shown(QStringLiteral("Img_GunMode3")));
}

TEST_F(GunPageWindowTest, TheSprayPatternFollowsTheSelectedGunAndEveryTypedValue)
{
    ASSERT_NO_FATAL_FAILURE(start());
    openGunPage(2, 4);
    using macros::SprayPoint;
    const auto path = [this] {
        return control<macros::ui::SprayPatternView>(QStringLiteral("Img_SprayPattern"))->path();
    };
    // The shipped fire macro 1: count 0 (drawn as a fixed number of shots), X 0, Y 5, 50 ms.
    ASSERT_EQ(path().size(), static_cast<std::size_t>(macros::kShotsShownForCountZero));
    EXPECT_EQ(path()[1], (SprayPoint{0, 10, 90}));
    for (const auto& [box, value] : {std::pair{"Edt_FireCnt1", "3"}, {"Edt_FireX1", "2"}, {"Edt_FireY1", "9"},
                                     {"Edt_FireTime1", "70"}})
        type(QLatin1String(box), QLatin1String(value));
    EXPECT_EQ(path(), (std::vector<SprayPoint>{{2, 9, 40}, {4, 18, 110}, {6, 27, 180}}));

    // Gun 7 plays its three fire macros in turn ("Gun7_Num" 3), each from where the last ended.
    click(QStringLiteral("Btn_Fire7"));
    const char* boxes[] = {"Edt_FireCnt", "Edt_FireX", "Edt_FireY", "Edt_FireTime"};
    const char* values[3][4] = {{"1", "1", "2", "10"}, {"1", "0", "3", "20"}, {"2", "-1", "4", "30"}};
    for (int group = 1; group <= 3; ++group)
        for (int i = 0; i < 4; ++i)
            type(QLatin1String(boxes[i]) + QString::number(group), QLatin1String(values[group - 1][i]));
    EXPECT_EQ(path(), (std::vector<SprayPoint>{{1, 2, 40}, {1, 5, 130}, {0, 9, 230}, {-1, 13, 260}}));
    EXPECT_TRUE(sentReports().empty()); // drawing sends nothing
}

TEST_F(GunPageWindowTest, ADamagedGunKeyFileIsKeptAsideAtStartUp)
{
    const auto file = macros::gunKeyPath();
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(writeFileAtomically(file, std::vector<std::uint8_t>{0x0B, 0x10, 0x01}));
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(std::filesystem::exists(file));
    auto aside = file;
    aside += ".damaged";
    EXPECT_TRUE(std::filesystem::exists(aside));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("damaged")));
}

TEST_F(GunPageWindowTest, TheGunKeyFileNamesItsCodesOnTheKeyPage)
{
    // Entry 2 of the file is the code profile 2's button 6 holds: its caption names the entry.
    const config::ButtonCode stored{0x0B, 0x04, 0x02, 0x00};
    macros::GunKeyList list;
    ASSERT_TRUE(list.add({0x0B, 0x10, 0x01, 0x00}));
    ASSERT_TRUE(list.add(stored));
    ASSERT_TRUE(macros::saveGunKeys(list, macros::gunKeyPath()));
    auto image = config::factoryFreshImage(StorageKind::I2C).bytes;
    const auto section = config::sectionAddress(config::Section::Profile2, StorageKind::I2C);
    std::ranges::copy(stored, image.begin() + section + 5 * 4);
    config::SealSection(
        std::span(image).subspan(section, config::sectionLayout(config::Section::Profile2).size));
    ASSERT_NO_FATAL_FAILURE(start(StorageKind::I2C, image));
    ASSERT_EQ(window->state().config.dataBuf[config::buttonOffset(2, 6)], 0x0B);
    click(QStringLiteral("Btn_Switch_1"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("Key6"))->text(), QStringLiteral("Fire Macro2"));
    EXPECT_TRUE(std::filesystem::exists(macros::gunKeyPath()));
    EXPECT_TRUE(messages.empty());
}

TEST_F(GunPageWindowTest, HiddenModeRecordsLeftClicksIntoTheOpenFireMacro)
{
    ASSERT_NO_FATAL_FAILURE(start());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    openGunPage(2, 4);
    EXPECT_FALSE(shown(QStringLiteral("Btn_FireStart")));
    ASSERT_NO_FATAL_FAILURE(enterHiddenMode());
    auto* names = control<QListWidget>(QStringLiteral("LB_FireMacroName"));
    ASSERT_EQ(names->count(), 10);
    EXPECT_EQ(names->item(2)->text(), QStringLiteral("Macro3"));
    names->setCurrentRow(2);
    auto* steps = control<macros::ui::StepListView>(QStringLiteral("LB_macro"));
    auto* fireSteps = control<macros::ui::StepListView>(QStringLiteral("LB_FireMacro"));
    EXPECT_EQ(fireSteps->lines().size(), 9u); // the delay-mode line and the shipped macro's 8 steps
    EXPECT_NE(steps, fireSteps);

    // No delays: left clicks and nothing else until the 32-byte slot is full.
    control<QComboBox>(QStringLiteral("cb_FireDelay"))->setCurrentIndex(2);
    QTest::mouseClick(control(QStringLiteral("Btn_FireStart")), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>(QStringLiteral("Btn_FireStart"))->text(), QStringLiteral("Stop"));
    QWidget* page = control(QStringLiteral("Img_P6"));
    QTest::mouseClick(page, Qt::RightButton);
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(page, Qt::LeftButton);
    QApplication::processEvents(); // the stop runs once the last event is delivered
    // Full: the recording stopped by itself and the fire macro holds the clicks.
    EXPECT_EQ(control<QLabel>(QStringLiteral("Btn_FireStart"))->text(), QStringLiteral("Record"));
    const auto lines = fireSteps->lines();
    ASSERT_EQ(lines.size(), 31u); // 30 bytes of clicks: the end byte and the reserve stay free
    EXPECT_EQ(lines[1], "1 LeftKey CODE:00A1");
    EXPECT_EQ(lines[2], "2 LeftKey CODE:0021");
    click(QStringLiteral("Btn_FireConfirm"));
    EXPECT_EQ(fireByte(3, 0), 0xA1);
    EXPECT_EQ(fireByte(3, 1), 0x21);
    EXPECT_EQ(fireByte(3, 31), 0x00);
    EXPECT_FALSE(shown(QStringLiteral("Btn_FireStart")));
}

TEST_F(GunPageWindowTest, HiddenModeRenamesAndEditsTheOpenFireMacro)
{
    ASSERT_NO_FATAL_FAILURE(start());
    window->show();
    openGunPage(2, 4);
    ASSERT_NO_FATAL_FAILURE(enterHiddenMode());
    auto* names = control<QListWidget>(QStringLiteral("LB_FireMacroName"));
    names->setCurrentRow(1);
    auto* steps = control<macros::ui::StepListView>(QStringLiteral("LB_FireMacro"));
    std::optional<QString> answer;
    setSmallDialogHook([&answer](const QString&) { return answer; });

    // Another fire macro's name is refused; a new one replaces the name.
    answer = QStringLiteral("Macro3");
    click(QStringLiteral("Btn_NewFireName"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("This macro already exists"));
    answer = QStringLiteral("Spray");
    click(QStringLiteral("Btn_NewFireName"));
    EXPECT_EQ(names->item(1)->text(), QStringLiteral("Spray"));

    // Deleting the press takes its release along; the fire editor has no Edit entry.
    EXPECT_EQ(window->control(QStringLiteral("Btn_FireEdit")), nullptr);
    const std::size_t before = steps->lines().size();
    steps->setCurrentRow(0);
    click(QStringLiteral("Btn_FireDel"));
    EXPECT_EQ(steps->lines().size(), before - 2);
    EXPECT_EQ(steps->lines()[1], "0 40");

    click(QStringLiteral("Btn_FireConfirm"));
    const auto bytes = memory();
    const std::size_t name = 1536 + 16;
    EXPECT_EQ(bytes[name + 1], 'S'); // high byte first
    EXPECT_EQ(fireByte(2, 0), 0xFE); // the delay now leads
    EXPECT_EQ(fireByte(2, 1) << 8 | fireByte(2, 2), 40);
}

TEST_F(GunPageWindowTest, HiddenModeInsertsEachChoiceAndConfirmSendsTheFireBlock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    window->show();
    openGunPage(2, 4);
    ASSERT_NO_FATAL_FAILURE(enterHiddenMode());
    auto* names = control<QListWidget>(QStringLiteral("LB_FireMacroName"));
    auto* steps = control<macros::ui::StepListView>(QStringLiteral("LB_FireMacro"));
    auto* choices = control<QComboBox>(QStringLiteral("CB_InsertFire"));
    ASSERT_EQ(choices->count(), 6);
    EXPECT_EQ(choices->itemText(2), QStringLiteral("Insert X/Y axis Front"));
    // Each choice goes into its own fire macro, on its second step (the 40 ms delay at byte 1):
    // front choices before it, back choices after it.
    struct Case
    {
        int choice;
        const char* box1;
        const char* typed1;
        const char* box2;
        const char* typed2;
        std::vector<std::uint8_t> inserted;
        std::size_t at;
        bool delayShown, moveShown, repeatShown;
    };
    const Case cases[] = {
        {0, "Edt_InsertFireDelay", "300", nullptr, nullptr, {0xFE, 0x01, 0x2C}, 1, true, false, false},
        {1, "Edt_InsertFireDelay", "70000", nullptr, nullptr, {0xFE, 0xFF, 0xFF}, 4, true, false, false},
        {2,
         "edt_FireXAxisValue",
         "-3",
         "edt_FireYAxisValue",
         "-4",
         {0x04, 0xFD, 0xFC},
         1,
         false,
         true,
         false},
        {3,
         "edt_FireXAxisValue",
         "127",
         "edt_FireYAxisValue",
         "-127",
         {0x04, 0x7F, 0x81},
         4,
         false,
         true,
         false},
        {4, "edt_FireRepeat", "255", nullptr, nullptr, {0xFD, 0xFF}, 1, false, false, true},
        {5, nullptr, nullptr, nullptr, nullptr, {0xFC}, 4, false, false, true},
    };
    const auto block = window->state().config.pieces[config::Piece::FireMacroArea];
    std::vector<std::vector<std::uint8_t>> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const int s = c.choice + 1;
        const auto slot = block.subspan(macros::kFireCodesOffset + static_cast<std::size_t>(s - 1) * 32, 32);
        std::vector<std::uint8_t> bytes(slot.begin(), slot.end());
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(c.at), c.inserted.begin(), c.inserted.end());
        bytes.resize(32);
        expected.push_back(bytes);

        names->setCurrentRow(c.choice);
        steps->setCurrentRow(1);
        click(QStringLiteral("Btn_FireInsert"));
        ASSERT_TRUE(shown(QStringLiteral("Gb_InsertFire")));
        EXPECT_TRUE(shown(QStringLiteral("Img_FireInsert")));
        EXPECT_FALSE(shown(QStringLiteral("GB_FireDelay")));
        EXPECT_FALSE(names->isEnabled());
        EXPECT_FALSE(control(QStringLiteral("Btn_FireStart"))->isEnabled());
        choices->setCurrentIndex(c.choice);
        EXPECT_EQ(shown(QStringLiteral("Edt_InsertFireDelay")), c.delayShown);
        EXPECT_EQ(shown(QStringLiteral("lbl_Fires_A")), c.delayShown);
        EXPECT_EQ(shown(QStringLiteral("edt_FireYAxisValue")), c.moveShown);
        EXPECT_EQ(shown(QStringLiteral("edt_FireRepeat")), c.repeatShown);
        EXPECT_EQ(edit(QStringLiteral("edt_FireRepeat"))->isEnabled(), c.choice == 4);
        EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_FireInsert"))),
                  c.moveShown ? QStringLiteral("InsertXYBase") : QStringLiteral("InsertDelayBase"));
        if (c.box1)
            type(QLatin1String(c.box1), QLatin1String(c.typed1));
        if (c.box2)
            type(QLatin1String(c.box2), QLatin1String(c.typed2));
        click(QStringLiteral("Btn_FireOK"));

        EXPECT_FALSE(shown(QStringLiteral("Gb_InsertFire")));
        EXPECT_TRUE(shown(QStringLiteral("GB_FireDelay")));
        EXPECT_TRUE(names->isEnabled());
        EXPECT_TRUE(control(QStringLiteral("Btn_FireStart"))->isEnabled());
        // The new step is selected: item 1 in front of the delay, item 2 after it.
        EXPECT_EQ(steps->selectedItem(), c.at == 1 ? 1u : 2u);
        EXPECT_TRUE(std::ranges::equal(slot, expected.back()));
    }
    EXPECT_TRUE(sentReports().empty()); // the fire macros wait for Confirm
    EXPECT_TRUE(messages.empty());

    click(QStringLiteral("Btn_FireConfirm"));
    EXPECT_EQ(blockWriteAddresses(), (std::vector<std::uint16_t>{192, 484, 1536}));
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t offset = 0; offset < 32; ++offset)
            EXPECT_EQ(fireByte(static_cast<int>(i) + 1, offset), expected[i][offset]) << i << ' ' << offset;
}

TEST_F(GunPageWindowTest, AnInsertionPastTheFireSlotIsRefusedAndCancelRestores)
{
    ASSERT_NO_FATAL_FAILURE(start());
    window->show();
    openGunPage(2, 4);
    ASSERT_NO_FATAL_FAILURE(enterHiddenMode());
    control<QListWidget>(QStringLiteral("LB_FireMacroName"))->setCurrentRow(0);
    auto* steps = control<macros::ui::StepListView>(QStringLiteral("LB_FireMacro"));
    auto* choices = control<QComboBox>(QStringLiteral("CB_InsertFire"));
    const auto insertAtLast = [&](int choice) {
        steps->setCurrentRow(steps->count() - 1);
        click(QStringLiteral("Btn_FireInsert"));
        choices->setCurrentIndex(choice);
        click(QStringLiteral("Btn_FireOK"));
    };
    // The shipped 18 bytes and four 3-byte moves make 30; two repeat stops fill the slot.
    for (int i = 0; i < 4; ++i)
        insertAtLast(3);
    insertAtLast(5);
    insertAtLast(5);
    ASSERT_TRUE(messages.empty());
    const auto full = steps->lines();
    const auto slot =
        window->state().config.pieces[config::Piece::FireMacroArea].subspan(macros::kFireCodesOffset, 32);
    const std::vector<std::uint8_t> stored(slot.begin(), slot.end());
    EXPECT_EQ(stored[30], 0xFC);
    EXPECT_EQ(stored[31], 0x00);

    // One byte more is refused with a message; the panel is closed, nothing changed.
    steps->setCurrentRow(2);
    click(QStringLiteral("Btn_FireInsert"));
    choices->setCurrentIndex(5);
    click(QStringLiteral("Btn_FireOK"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("Macro bin length out of range"));
    EXPECT_FALSE(shown(QStringLiteral("Gb_InsertFire")));
    EXPECT_EQ(steps->lines(), full);
    EXPECT_TRUE(std::ranges::equal(slot, stored));

    // Cancel closes the panel, keeps the fire macro and brings the selection back.
    steps->setCurrentRow(3);
    click(QStringLiteral("Btn_FireInsert"));
    choices->setCurrentIndex(2);
    type(QStringLiteral("edt_FireXAxisValue"), QStringLiteral("9"));
    steps->setCurrentRow(0);
    click(QStringLiteral("Btn_FireCancel"));
    EXPECT_FALSE(shown(QStringLiteral("Gb_InsertFire")));
    EXPECT_TRUE(shown(QStringLiteral("GB_FireDelay")));
    EXPECT_TRUE(control(QStringLiteral("LB_FireMacroName"))->isEnabled());
    EXPECT_EQ(steps->lines(), full);
    EXPECT_EQ(steps->selectedItem(), 3u);
    EXPECT_TRUE(std::ranges::equal(slot, stored));

    // Leaving the hidden mode closes an open panel; coming back shows the delay group again.
    click(QStringLiteral("Btn_FireInsert"));
    QTest::mouseDClick(control(QStringLiteral("Img_Base_6")), Qt::LeftButton);
    EXPECT_FALSE(shown(QStringLiteral("Gb_InsertFire")));
    EXPECT_FALSE(shown(QStringLiteral("Img_FireInsert")));
    EXPECT_FALSE(shown(QStringLiteral("GB_FireDelay")));
    ASSERT_NO_FATAL_FAILURE(enterHiddenMode());
    EXPECT_TRUE(shown(QStringLiteral("GB_FireDelay")));
    EXPECT_FALSE(shown(QStringLiteral("Gb_InsertFire")));
    EXPECT_TRUE(control(QStringLiteral("LB_FireMacroName"))->isEnabled());
    EXPECT_TRUE(sentReports().empty());
}

TEST_F(GunPageWindowTest, FireInsertBoxesStartAtTheirDefaultsAndKeepTheirRanges)
{
    ASSERT_NO_FATAL_FAILURE(start());
    window->show();
    openGunPage(2, 4);
    ASSERT_NO_FATAL_FAILURE(enterHiddenMode());
    for (const auto& [box, value] :
         {std::pair{"Edt_InsertFireDelay", "50"}, std::pair{"edt_FireXAxisValue", "12"},
          std::pair{"edt_FireYAxisValue", "10"}, std::pair{"edt_FireRepeat", "12"}})
        EXPECT_EQ(edit(QLatin1String(box))->text(), QLatin1String(value)) << box;
    control<QListWidget>(QStringLiteral("LB_FireMacroName"))->setCurrentRow(0);
    control<macros::ui::StepListView>(QStringLiteral("LB_FireMacro"))->setCurrentRow(0);
    click(QStringLiteral("Btn_FireInsert"));
    struct Case
    {
        int choice; // the entry that shows the box
        const char* box;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {0, "Edt_InsertFireDelay", "70000", "65535"},
        {0, "Edt_InsertFireDelay", "0", "1"},
        {0, "Edt_InsertFireDelay", "-5", "5"},
        {2, "edt_FireXAxisValue", "128", "127"},
        {2, "edt_FireXAxisValue", "-128", "-127"},
        {2, "edt_FireYAxisValue", "-127", "-127"},
        {2, "edt_FireYAxisValue", "1a2", "12"},
        {4, "edt_FireRepeat", "256", "255"},
        {4, "edt_FireRepeat", "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        control<QComboBox>(QStringLiteral("CB_InsertFire"))->setCurrentIndex(c.choice);
        type(QLatin1String(c.box), QLatin1String(c.typed));
        EXPECT_EQ(edit(QLatin1String(c.box))->text(), QLatin1String(c.shown));
    }
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
