// Every text of every page fits its control: in each of the three languages, with the English and
// the Chinese engineer terms, the width a label's or button's text needs in its own font is
// compared with the room the control gives it. The misfits are printed as a table.
#include "app/pages/Pages.h"
#include "window/ui/Dialogs.h"
#include "window/ui/MainWindow.h"
#include "window/ui/SkinWidgets.h"
#include "device/sim/SimulatedHidService.h"
#include "tests/app/WindowTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace tarvik::ui {
namespace {

struct Misfit
{
    QString name;
    QString text;
    int needed;
    int room;
};

// The room a control gives its text: a label's contents, a check box's or radio button's room
// right of its indicator, a push button's room inside its frame.
int roomOf(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->contentsRect().width() - 2 * label->margin();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const bool box = qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button);
        if (box) {
            const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(button)
                                                    ? QStyle::SE_CheckBoxContents
                                                    : QStyle::SE_RadioButtonContents;
            return button->style()->subElementRect(contents, &option, button).width();
        }
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    return 0;
}

QString textOf(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->wordWrap() || label->textFormat() == Qt::RichText ? QString() : label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    return {};
}

// The labels and buttons under `root` whose text (each line of it) is wider than their room.
std::vector<Misfit> misfits(const QWidget& root)
{
    std::vector<Misfit> found;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        // Controls hidden by the program or by the layout show no text.
        if (widget->isHidden() || widget->objectName().isEmpty() ||
            widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString text = textOf(*widget);
        if (text.trimmed().isEmpty())
            continue;
        const QFontMetrics metrics(widget->font());
        const int room = roomOf(*widget);
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
            const int needed = metrics.horizontalAdvance(line);
            if (needed > room)
                found.push_back({widget->objectName(), line, needed, room});
        }
    }
    return found;
}

class TextFitWindowTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        setPasswordHook([] { return std::optional<QString>(QStringLiteral("VhrabuCvbAHQ")); });
        sim.addMouse(config::StorageKind::I2C);
    }

    // A window that has read the mouse, with every page built (the engineer page too).
    void openWindow()
    {
        window.reset();
        createWindow();
        windowtest::runUntil(
            [this] { return window->state().deviceStorageKind && !window->state().refreshing; });
        enterCode();
        ASSERT_TRUE(window->state().hiddenMode);
        for (const char* page : {"Btn_Macro_1", "Btn_Update_1", "Btn_Engineer_1"})
            windowtest::clickLabel(*window, QLatin1String(page));
        ASSERT_EQ(window->currentPage(), shell::Page::Engineer);
    }
};

TEST_F(TextFitWindowTest, EveryTextFitsInEveryLanguage)
{
    std::ostringstream table;
    int count = 0;
    for (const char* locale : {windowtest::kTestLocale, "zh_CN.UTF-8"}) {
        const windowtest::TermLocale terms(locale);
        openWindow();
        for (int language = 1; language <= 3; ++language) {
            window->SwitchLanguage(language);
            for (const Misfit& misfit : misfits(*window)) {
                ++count;
                table << locale << " | language " << language << " | " << misfit.name.toStdString() << " | \""
                      << misfit.text.toStdString() << "\" | needs " << misfit.needed << " of " << misfit.room
                      << '\n';
            }
        }
    }
    EXPECT_EQ(count, 0) << "locale | language | control | text | width\n" << table.str();
}

// The status line covers no control, tab or caption of the engineer page, whose page buttons,
// tabs and top row leave it one gap.
TEST_F(TextFitWindowTest, TheStatusLineCoversNothingOnTheEngineerPage)
{
    openWindow();
    const QLabel* status = window->control<QLabel>(QStringLiteral("lbl_Status"));
    ASSERT_FALSE(status->isHidden());
    ASSERT_FALSE(status->text().isEmpty());
    const QRect line = status->geometry();
    QStringList covered;
    for (const QWidget* widget : window->page(shell::Page::Engineer)->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        const bool shown = qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QTabBar*>(widget) ||
                           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
                           (label && !label->text().isEmpty());
        if (!shown || !widget->isVisibleTo(window.get()))
            continue;
        const QRect place(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        if (place.intersects(line))
            covered << widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
    }
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QStringLiteral(", ")).toStdString();
}

// The clickable pictures without a text of their own (bars, markers, switches, icons) say what
// they are in a tooltip, in each language; the light-mode tiles are named in each language.
TEST_F(TextFitWindowTest, IconsSayWhatTheyAreInEveryLanguage)
{
    openWindow();
    std::map<QString, std::set<QString>> tips; // control -> its tooltips in the three languages
    for (int language = 1; language <= 3; ++language) {
        window->SwitchLanguage(language);
        for (const HoverLabel* label : window->findChildren<HoverLabel*>()) {
            const bool iconOnly = label->text().trimmed().isEmpty() && !label->isHidden() &&
                                  !label->property("bar").toBool() && label->width() > 0;
            if (iconOnly)
                tips[label->objectName()].insert(label->toolTip());
        }
        EXPECT_EQ(window->control<QLabel>(QStringLiteral("lbl_LED2"))->text(),
                  QString::fromStdString(window->language().Text("Str141")));
    }
    std::ostringstream missing;
    for (const auto& [name, texts] : tips)
        if (texts.contains(QString()))
            missing << name.toStdString() << '\n';
    EXPECT_TRUE(missing.str().empty()) << "without a tooltip:\n" << missing.str();
    // Table 2 is Chinese: the tooltips change with the language.
    EXPECT_EQ(tips[QStringLiteral("Img_Spd1")].size(), 2u);
    EXPECT_EQ(window->language().Text("Str141"), "Random");
}

} // namespace
} // namespace tarvik::ui

int main(int argc, char** argv) { return tarvik::ui::windowtest::runWindowTests(argc, argv); }
