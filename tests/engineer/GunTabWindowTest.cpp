// The engineer page's gun tab against the simulated mouse, driven through its widgets by name; the
// reports the mouse receives (in order), its memory and the gun-key file are the oracle.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "window/ui/SmallDialog.h"
#include "buttons/ui/ButtonMenuView.h"
#include "common/Files.h"
#include "config/FactoryImages.h"
#include "device/sim/SimulatedHidService.h"
#include "device/sim/SimulatedMouse.h"
#include "macros/FireMacros.h"
#include "tests/app/WindowTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace tarvik::ui {
namespace {

using config::StorageKind;

class GunTabWindowTest : public windowtest::WindowTest
{
protected:
    // The mouse read, the engineer's code given, and the engineer page shown.
    void start()
    {
        sim.addMouse(StorageKind::I2C, config::factoryFreshImage(StorageKind::I2C).bytes);
        createWindow(StorageKind::I2C);
        waitForRead();
        enterCode();
        ASSERT_TRUE(window->state().hiddenMode);
        click(QStringLiteral("Btn_Engineer_1"));
        ASSERT_EQ(window->currentPage(), shell::Page::Engineer);
        trace.clear();
    }

    // The engineer page's own copy of a menu control (the key page has the same names).
    template <typename T = QWidget>
    T* engineerMenu(const QString& name)
    {
        auto* widget = window->page(shell::Page::Engineer)->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // Shown where it sits (the tab itself is not the current one in every test).
    bool shown(const QString& name) { return !control(name)->isHidden(); }
    std::vector<std::uint8_t> gunKeyFile()
    {
        const auto bytes = readWholeFile(macros::gunKeyPath(), 1000);
        return bytes ? *bytes : std::vector<std::uint8_t>{};
    }
    QStringList listed(QListWidget* list)
    {
        QStringList items;
        for (int row = 0; row < list->count(); ++row)
            items << list->item(row)->text();
        return items;
    }
    bool anyWrite()
    {
        for (const std::string& report : trace.sent())
            if (report.rfind("40 05", 0) == 0 || report.rfind("40 07", 0) == 0)
                return true;
        return false;
    }
};

TEST_F(GunTabWindowTest, ComboSlotChoiceSendsItsQuadWriteThenTheProfiles)
{
    ASSERT_NO_FATAL_FAILURE(start());
    control<QPushButton>(QStringLiteral("btn_ComboKey005"))->click();
    ASSERT_FALSE(engineerMenu(QStringLiteral("Pnl_Main"))->isHidden());
    emit engineerMenu<HoverLabel>(QStringLiteral("Key_Middle"))->clicked();

    const std::vector<std::string> sent = trace.sent();
    ASSERT_FALSE(sent.empty());
    // Slot 5 at 127 + 16 = 0x8F; the middle key carries the image's combo bit 0x08.
    EXPECT_EQ(sent.front(), "40 05 01 8F 01 04 00 08");
    // Then `WriteProfiles`: the three Profile sections as one block write at 192.
    ASSERT_GT(sent.size(), 1U);
    EXPECT_EQ(sent[1].substr(0, 17), "40 07 00 C0 00 93");
    EXPECT_EQ(control<QPushButton>(QStringLiteral("btn_ComboKey005"))->text(), QStringLiteral("Middle Key"));
    const auto memory = sim.mouse().memory();
    EXPECT_EQ(memory[143], 0x01);
    EXPECT_EQ(memory[146], 0x08);
    EXPECT_TRUE(engineerMenu(QStringLiteral("Pnl_Main"))->isHidden());
}

TEST_F(GunTabWindowTest, GunKeysAreAddedAndDeletedInTheFileAndBothLists)
{
    ASSERT_NO_FATAL_FAILURE(start());
    auto* names = control<QListWidget>(QStringLiteral("LB_ScriptName"));
    auto* script = engineerMenu<buttons::ui::MenuList>(QStringLiteral("LB_Script"));
    EXPECT_EQ(names->count(), 0);

    // Keep left, start at fire macro 3, two fire macros: 0B 12 02 00.
    control<QComboBox>(QStringLiteral("cb_SOSStartIndex"))->setCurrentIndex(2);
    control<QComboBox>(QStringLiteral("cb_SOSNumber"))->setCurrentIndex(1);
    control<QPushButton>(QStringLiteral("btn_AddScript"))->click();
    // Without keeping the left key, fire macro 8, three: 0B 07 03 00.
    control<QComboBox>(QStringLiteral("cb_SOSLB"))->setCurrentIndex(0);
    control<QComboBox>(QStringLiteral("cb_SOSStartIndex"))->setCurrentIndex(7);
    control<QComboBox>(QStringLiteral("cb_SOSNumber"))->setCurrentIndex(2);
    control<QPushButton>(QStringLiteral("btn_AddScript"))->click();

    std::vector<std::uint8_t> expected(macros::GunKeyList::kFileSize, 0);
    for (const auto& [at, code] : {std::pair{0, config::ButtonCode{0x0B, 0x12, 0x02, 0x00}},
                                   std::pair{4, config::ButtonCode{0x0B, 0x07, 0x03, 0x00}}})
        std::copy(code.begin(), code.end(), expected.begin() + at);
    EXPECT_EQ(gunKeyFile(), expected);
    const QStringList two{QStringLiteral("Fire Macro1"), QStringLiteral("Fire Macro2")};
    EXPECT_EQ(listed(names), two);
    EXPECT_EQ(script->items(), two);
    EXPECT_EQ(names->currentRow(), 1);

    // Selecting the first entry sets the settings back from its code.
    names->setCurrentRow(0);
    emit names->itemClicked(names->item(0));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cb_SOSLB"))->currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cb_SOSStartIndex"))->currentIndex(), 2);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cb_SOSNumber"))->currentIndex(), 1);

    // Deleting it moves the second up; the file keeps 40 bytes with the rest zero.
    control<QPushButton>(QStringLiteral("btn_DelScript"))->click();
    std::vector<std::uint8_t> moved(macros::GunKeyList::kFileSize, 0);
    std::copy(expected.begin() + 4, expected.begin() + 8, moved.begin());
    EXPECT_EQ(gunKeyFile(), moved);
    EXPECT_EQ(listed(names), QStringList{QStringLiteral("Fire Macro1")});
    EXPECT_EQ(script->items(), QStringList{QStringLiteral("Fire Macro1")});
    EXPECT_EQ(names->currentRow(), 0);

    // The listed gun key can be chosen for a combo slot from the menu's fire macro list.
    control<QPushButton>(QStringLiteral("btn_ComboKey003"))->click();
    emit script->itemClicked(0);
    ASSERT_FALSE(trace.sent().empty());
    EXPECT_EQ(trace.sent().front(), "40 05 01 87 0B 07 03 00");
    EXPECT_EQ(control<QPushButton>(QStringLiteral("btn_ComboKey003"))->text(), QStringLiteral("Fire Macro1"));
    EXPECT_TRUE(messages.empty());
}


TEST_F(GunTabWindowTest, AGunKeyFileChangedByAnotherProgramIsKeptByTheWindowsNextChange)
{
    ASSERT_NO_FATAL_FAILURE(start());
    auto* names = control<QListWidget>(QStringLiteral("LB_ScriptName"));
    const config::ButtonCode first{0x0B, 0x10, 0x01, 0x00};  // keep left, fire macro 1, one
    const config::ButtonCode other{0x0B, 0x13, 0x02, 0x00};  // another program's: fire macro 4, two
    const config::ButtonCode second{0x0B, 0x12, 0x01, 0x00}; // keep left, fire macro 3, one
    control<QPushButton>(QStringLiteral("btn_AddScript"))->click();
    // Another program adds its gun key to the file under the same lock.
    macros::GunKeyList theirs = macros::GunKeyList::fromBytes(gunKeyFile());
    ASSERT_TRUE(macros::changeGunKeys(macros::gunKeyPath(), theirs, false,
                                      [&](macros::GunKeyList& list) { return list.add(other); }));

    // The window's next addition goes onto the file as it is now.
    control<QComboBox>(QStringLiteral("cb_SOSStartIndex"))->setCurrentIndex(2);
    control<QPushButton>(QStringLiteral("btn_AddScript"))->click();
    const auto codes = [this] {
        const macros::GunKeyList list = macros::GunKeyList::fromBytes(gunKeyFile());
        std::vector<config::ButtonCode> stored;
        for (int i = 1; i <= list.size(); ++i)
            stored.push_back(list.code(i));
        return stored;
    };
    EXPECT_EQ(codes(), (std::vector<config::ButtonCode>{first, other, second}));
    EXPECT_EQ(names->count(), 3);
    EXPECT_TRUE(messages.empty());

    // A deletion by entry after another change is refused, and the lists show the file again.
    theirs = macros::GunKeyList::fromBytes(gunKeyFile());
    ASSERT_TRUE(macros::changeGunKeys(macros::gunKeyPath(), theirs, true,
                                      [](macros::GunKeyList& list) -> Result<int> { return list.remove(1); }));
    names->setCurrentRow(2);
    control<QPushButton>(QStringLiteral("btn_DelScript"))->click();
    EXPECT_EQ(codes(), (std::vector<config::ButtonCode>{other, second}));
    EXPECT_EQ(names->count(), 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Another program changed"))) << messages[0].toStdString();
}
TEST_F(GunTabWindowTest, OffsetTypeShowsTheColourSettingInsteadOfTheOthers)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString plain[] = {QStringLiteral("cb_SOSLB"), QStringLiteral("cb_SOSStartIndex"),
                             QStringLiteral("cb_SOSNumber")};
    EXPECT_FALSE(shown(QStringLiteral("cb_SOSType")));
    EXPECT_FALSE(shown(QStringLiteral("cb_SOSColor")));
    for (const QString& name : plain)
        EXPECT_TRUE(shown(name)) << name.toStdString();

    // A listed code with the offset type selects it again: colour "User Color" gives 0B 8F 00 00.
    control<QComboBox>(QStringLiteral("cb_SOSType"))->setCurrentIndex(1);
    EXPECT_TRUE(shown(QStringLiteral("cb_SOSColor")));
    for (const QString& name : plain)
        EXPECT_FALSE(shown(name)) << name.toStdString();
    control<QComboBox>(QStringLiteral("cb_SOSColor"))->setCurrentIndex(10);
    control<QPushButton>(QStringLiteral("btn_AddScript"))->click();
    const std::vector<std::uint8_t> file = gunKeyFile();
    ASSERT_EQ(file.size(), macros::GunKeyList::kFileSize);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 4),
              (std::vector<std::uint8_t>{0x0B, 0x8F, 0x00, 0x00}));
    control<QComboBox>(QStringLiteral("cb_SOSType"))->setCurrentIndex(0);
    auto* names = control<QListWidget>(QStringLiteral("LB_ScriptName"));
    emit names->itemClicked(names->item(0));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cb_SOSType"))->currentIndex(), 1);
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cb_SOSColor"))->currentIndex(), 10);
    EXPECT_TRUE(shown(QStringLiteral("cb_SOSColor")));
}

TEST_F(GunTabWindowTest, AWholeReadFillsTheTabAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Factory image 1: slot 4 switches to game mode, the middle key carries 0x08, offsets are 0.
    EXPECT_EQ(control<QPushButton>(QStringLiteral("btn_ComboKey004"))->text(), window->text("Str252"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cb_MidCom"))->currentText(), QStringLiteral("0x08"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cb_BackCom"))->currentText(), QStringLiteral("0x02"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("edt_OffSet"))->text(), QStringLiteral("20"));
    window->Btn_Read();
    windowtest::runUntil([this] { return !window->state().refreshing; });
    EXPECT_FALSE(anyWrite());
    EXPECT_EQ(control<QPushButton>(QStringLiteral("btn_ComboKey004"))->text(), window->text("Str252"));
}

TEST_F(GunTabWindowTest, EngineerAndKeyPageShowTheSameComboState)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Engineer page -> key page: the middle key loses its long-press bit, so the key page's
    // "Press 'Middle Key' 3s" switch shows off.
    choose(QStringLiteral("cb_MidCom"), 0);
    const std::vector<std::string> sent = trace.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().substr(0, 11), "40 07 00 C0"); // the Profile sections only
    control<QPushButton>(QStringLiteral("Btn_Main_6"))->click();
    EXPECT_EQ(pictureOf(control<QLabel>(QStringLiteral("Img_ComboKey2"))), QStringLiteral("CbS_D"));

    // Key page -> engineer page: switch 2 on again sets slot 4 (its action ending in the engineer
    // page's offset) and the middle key's bit.
    auto* offset = control<QLineEdit>(QStringLiteral("edt_OffSet"));
    offset->setText(QStringLiteral("30"));
    emit offset->textEdited(offset->text());
    windowtest::clickLabel(*window, QStringLiteral("IB_ComboKey2"));
    const auto memory = sim.mouse().memory();
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin() + 139, memory.begin() + 143),
              (std::vector<std::uint8_t>{0x07, 0xD1, 0xF0, 0x30}));
    windowtest::clickLabel(*window, QStringLiteral("Btn_Engineer_1"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("cb_MidCom"))->currentText(), QStringLiteral("0x08"));
    EXPECT_EQ(control<QPushButton>(QStringLiteral("btn_ComboKey004"))->text(), window->text("Str252"));
    EXPECT_EQ(offset->text(), QStringLiteral("30"));
}

TEST_F(GunTabWindowTest, GunOffsetIsCorrectedSentAndShownOnTheGunPage)
{
    ASSERT_NO_FATAL_FAILURE(start());
    auto* edit = control<QLineEdit>(QStringLiteral("edt_XOffset3"));
    edit->setText(QStringLiteral("300"));
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), QStringLiteral("255"));
    EXPECT_EQ(trace.sent(), (std::vector<std::string>{"40 05 00 AD FF 00 00 01"}));
    // The gun page's gun 3 shows fire macro 3's X offset.
    control<QPushButton>(QStringLiteral("Btn_Switch_6"))->click();
    windowtest::clickLabel(*window, QStringLiteral("Key1"));
    windowtest::clickLabel(*window, QStringLiteral("Key_FireMacro"));
    windowtest::clickLabel(*window, QStringLiteral("Btn_Fire3"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("Edt_FireX1Offset"))->text(), QStringLiteral("255"));
}

TEST_F(GunTabWindowTest, ImportButtonsAreGatedAndTheGunImportWritesTheFireBlock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Shown, and clear of every other button of the page's top rows.
    const auto topButtons = control(QStringLiteral("gbPage7"))->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    for (const char* name : {"Btn_ImportBaseMacro", "Btn_ImportGunMacro"}) {
        EXPECT_TRUE(shown(QLatin1String(name))) << name;
        const QRect place = control(QLatin1String(name))->geometry();
        for (const QPushButton* other : topButtons) {
            if (other->objectName() != QLatin1String(name)) {
                EXPECT_FALSE(place.intersects(other->geometry()))
                    << name << " lies over " << other->objectName().toStdString();
            }
        }
    }
    // A file of two named fire macros.
    std::vector<std::uint8_t> file(macros::kFireBlockUsed, 0);
    file[0] = 0x00;
    file[1] = 'G';
    file[16] = 0x00;
    file[17] = 'H';
    const std::uint8_t code[] = {0xA1, 0xFD, 0x03, 0x04, 0x00, 0x09, 0xFE, 0x00, 0x20, 0xFC, 0x21, 0x00};
    std::copy(std::begin(code), std::end(code), file.begin() + macros::kFireCodesOffset);
    const auto path = folder() / "guns.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
    setSmallDialogHook([path](const QString&) { return std::optional(QString::fromStdString(path.string())); });
    control<QPushButton>(QStringLiteral("Btn_ImportGunMacro"))->click();

    const std::vector<std::string> sent = trace.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "40 07 06 00 02 00 00 00"); // 512 bytes at 1536
    const auto memory = sim.mouse().memory();
    EXPECT_EQ(memory[1536 + 1], 'G');
    EXPECT_EQ(memory[1536 + 17], 'H');
    EXPECT_TRUE(std::equal(std::begin(code), std::end(code), memory.begin() + 1536 + 160));
    EXPECT_TRUE(window->devTimer().isActive());
    EXPECT_TRUE(messages.empty());

    // The macro import hands the file to the macro page: the "I2C" macro area in its two halves.
    const auto areaFile = folder() / "macros.bin";
    std::ofstream(areaFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(memory.data() + 496), 512);
    setSmallDialogHook(
        [areaFile](const QString&) { return std::optional(QString::fromStdString(areaFile.string())); });
    trace.clear();
    control<QPushButton>(QStringLiteral("Btn_ImportBaseMacro"))->click();
    std::vector<std::string> blockWrites;
    for (const std::string& report : trace.sent())
        if (report.rfind("40 07", 0) == 0)
            blockWrites.push_back(report);
    EXPECT_EQ(blockWrites, (std::vector<std::string>{"40 07 01 F0 01 00 00 00", "40 07 02 F0 01 00 00 00"}));

    // The operator's lock hides them again.
    QTest::mouseDClick(window->control(QStringLiteral("Img_Base_1")), Qt::LeftButton);
    for (const char* name : {"Btn_ImportBaseMacro", "Btn_ImportGunMacro"})
        EXPECT_FALSE(shown(QLatin1String(name))) << name;
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
