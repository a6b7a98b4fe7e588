// The skinned controls of the shell: building the bar copies, the layout pass, the language
// switch, the pictures of every state and the scrolling captions of hovered labels.
#include "window/ui/MainWindow.h"

#include "window/ui/LayoutColours.h"
#include "window/ui/QtText.h"
#include "window/ui/SkinNames.h"
#include "skin/pictures/SkinPictures.h"

#include <QApplication>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace tarvik::ui {

namespace {

// The status line's place: under the logo of the skin's left column, above the main bar; on the
// engineer page, in the gap of its top row between the page buttons and Load/Save.
constexpr QRect kStatusLine(2, 81, 146, 23);
// fitStatusLine picks this rectangle while the engineer page is shown and kStatusLine on every
// other page.
constexpr QRect kEngineerStatusLine(664, 8, 196, 26);

// Font and colour of a text control.
void styleText(QWidget* widget, const QString& family, int pointSize, int colour)
{
    QFont font(family);
    // A zero or negative size from the layout becomes 1 point instead of reaching the font.
    font.setPointSize(std::max(1, pointSize));
    widget->setFont(font);
    // The colour is the layout's integer form, decoded by layoutColour and set through the palette
    // rather than a style sheet.
    setTextColour(widget, layoutColour(colour));
}

bool isBarFamily(const QString& family)
{
    // Compares each listed bar family as a QString; connectHover uses the answer to give these
    // families the SetS pictures and to restore the selected mark when the pointer leaves.
    return std::any_of(kBarButtons.begin(), kBarButtons.end(),
                       [&](const BarButton& b) { return qs(b.family) == family; });
}

// The family whose copies show the selected state for the current page.
QString selectedBarFamily(shell::Marker marker)
{
    // Maps the current page's marker to the bar family whose copies carry the SetS_03 picture; a
    // value outside these cases falls back to Main below.
    switch (marker) {
    case shell::Marker::Profile1:
        return QStringLiteral("Main");
    case shell::Marker::Profile2:
        return QStringLiteral("Switch");
    case shell::Marker::Profile3:
        return QStringLiteral("Fixed");
    case shell::Marker::Advanced:
        return QStringLiteral("Adv");
    case shell::Marker::Breathing:
        return QStringLiteral("Breath");
    case shell::Marker::Macro:
        return QStringLiteral("Macro");
    case shell::Marker::Update:
        return QStringLiteral("Update");
    case shell::Marker::Engineer:
        return QStringLiteral("Engineer");
    }
    return QStringLiteral("Main");
}

// The engineer button has no layout key: it takes the first place along the page buttons' line
// (Btn_B1, Btn_B2, ... one step apart) where it covers no shown bar button. The language buttons
// of a layout may lie beside that line, so "after the last shown button" could leave the window.
skin::Point nextBarSlot(const skin::LayoutConfig& layout, skin::Size size)
{
    // The positions of the bar buttons the layout shows; those with layoutKey 0 have no Btn_B key
    // and are skipped.
    std::vector<skin::Point> shown;
    for (const BarButton& button : kBarButtons) {
        if (button.layoutKey == 0)
            continue;
        const std::string control = "Btn_B" + std::to_string(button.layoutKey);
        if (layout.enabled(control))
            shown.push_back(layout.position(control));
    }
    const skin::Point first = layout.position("Btn_B1");
    const skin::Point second = layout.position("Btn_B2");
    // The spacing between candidate slots is taken from the first two page buttons, e.g. Btn_B1 at
    // (10, 100) and Btn_B2 at (70, 100) give a step of (60, 0).
    const skin::Point step{second.x - first.x, second.y - first.y};
    // Two top-left corners closer than the button's width and its height in both directions mean
    // rectangles of that size overlap.
    const auto covers = [size](skin::Point a, skin::Point b) {
        return std::abs(a.x - b.x) < size.width && std::abs(a.y - b.y) < size.height;
    };
    skin::Point at = first;
    // With a 50 by 20 button and shown buttons at (10, 100) and (70, 100), the candidates (10,
    // 100) and (70, 100) are covered and (130, 100) is returned.
    for (int k = 0; k < static_cast<int>(kBarButtons.size()); ++k) {
        if (std::ranges::none_of(shown, [&](skin::Point other) { return covers(at, other); }))
            return at;
        at = {at.x + step.x, at.y + step.y};
    }
    // When every candidate is covered, the place one step past the last tried is returned.
    return at;
}

} // namespace

// `n` is the bar copy's page number, appended to every name (Btn_Main_3 on page 3). The "bar"
// property lets raiseCoverAndBar lift these controls above the page's cover.
void MainWindow::buildBar(QWidget* page, int n)
{
    auto markBar = [](const PictureButton& button) {
        button.image->setProperty("bar", true);
        button.label->setProperty("bar", true);
    };
    for (const ActionButton& action : kActionButtons) {
        PictureButton button =
            makePictureButton(page, QStringLiteral("Btn_%1_%2").arg(qs(action.family)).arg(n),
                              qs(action.pictures) + QStringLiteral("_01"));
        markBar(button);
        connectHover(button, qs(action.family));
    }
    for (const BarButton& bar : kBarButtons) {
        // All bar buttons share the SetS pictures; only their captions tell them apart.
        PictureButton button = makePictureButton(page, QStringLiteral("Btn_%1_%2").arg(qs(bar.family)).arg(n),
                                                 QStringLiteral("SetS_01"));
        markBar(button);
        connectHover(button, qs(bar.family));
    }
    PictureButton web =
        makePictureButton(page, QStringLiteral("Btn_Web_%1").arg(n), QStringLiteral("WebS_01"));
    markBar(web);
    connectHover(web, QStringLiteral("Web"));
}

void MainWindow::buildEngineerBar()
{
    // The engineer page's own row of plain buttons with the same handlers as the bar.
    QWidget* engineer = page(shell::Page::Engineer);
    // buildPages made every page translucent; the engineer page turns that off so its style-sheet
    // fill is painted opaque.
    engineer->setAttribute(Qt::WA_TranslucentBackground, false);
    engineer->setAutoFillBackground(true);
    engineer->setAttribute(Qt::WA_NoSystemBackground, false); // left set by the translucent background
    engineer->setAttribute(Qt::WA_StyledBackground, true);    // the style sheet's background is drawn
    // The id selector matches the engineer page's object name, given in buildPages.
    engineer->setStyleSheet(QStringLiteral("#gbPage7 { background: rgb(236, 238, 241); }"));
    struct Row
    {
        const char* family;
        int term;
    };
    // `term` picks the caption from m_engineerTerms; `family` builds the object name and finds the
    // skinned copy whose click is forwarded.
    static constexpr Row kRow[] = {{"Main", 0},  {"Switch", 1}, {"Fixed", 2},    {"Adv", 3},  {"Breath", 4},
                                   {"Macro", 5}, {"Update", 6}, {"Engineer", 7}, {"Load", 8}, {"Save", 9}};
    int x = 8;
    for (const Row& row : kRow) {
        auto* button = new QPushButton(qs(m_engineerTerms.EngineerTerm(row.term)), engineer);
        button->setObjectName(QStringLiteral("Btn_%1_6").arg(QLatin1String(row.family)));
        // Buttons are 104 wide at a 108 step: the ten run from x 8 to 1084.
        button->setGeometry(x, 8, 104, 26);
        x += 108;
        const QString family = QLatin1String(row.family);
        // Update (x 656) and Engineer (x 764) keep their places while hidden, which leaves the gap
        // from 656 to 868 that kEngineerStatusLine (664 to 860) fills.
        if (family == QLatin1String("Update") || family == QLatin1String("Engineer"))
            button->hide();
        // The same handler as the skinned copies: the first copy's click.
        connect(button, &QPushButton::clicked, this, [this, family] {
            // Emitting copy 1's clicked signal runs whatever handlers are connected to that label,
            // so both rows behave alike.
            emit control<HoverLabel>(QStringLiteral("Btn_%1_1").arg(family))->clicked();
        });
    }
}

void MainWindow::setFamilyPicture(const QString& family, const QString& picture)
{
    // Every bar copy's image of the family gets the same picture, so switching pages never shows a
    // stale state.
    for (int n = 1; n <= shell::kBarPageCount; ++n)
        SetPicture(control<QLabel>(QStringLiteral("Img_%1_%2").arg(family).arg(n)), picture);
}

void MainWindow::reselectBarPictures()
{
    // Re-marks the current page's family and the current language button after a hover has reset a
    // copy to SetS_01.
    setFamilyPicture(selectedBarFamily(m_state.marker), QStringLiteral("SetS_03"));
    setFamilyPicture(QStringLiteral("Lang%1").arg(m_state.languageIndex), QStringLiteral("SetS_03"));
}

void MainWindow::connectHover(const PictureButton& button, const QString& family)
{
    QLabel* image = button.image;
    HoverLabel* label = button.label;
    QString normal, hover;
    bool allCopies = false;
    // Each family gets a normal and a hover picture; `allCopies` decides whether hovering changes
    // every bar copy of the family or only this one image.
    if (isBarFamily(family)) {
        normal = QStringLiteral("SetS_01");
        hover = QStringLiteral("SetS_02");
    } else if (family == QLatin1String("Exit1")) {
        normal = QStringLiteral("ExitS_01");
        hover = QStringLiteral("ExitS_02");
    } else if (family == QLatin1String("Web")) {
        normal = QStringLiteral("WebS_01");
        hover = QStringLiteral("WebS_03");
        allCopies = true;
        // A click switches every Web copy to WebS_02; leaving returns them to WebS_01.
        connect(label, &HoverLabel::clicked, this,
                [this] { setFamilyPicture(QStringLiteral("Web"), QStringLiteral("WebS_02")); });
    } else if (family == QLatin1String("Key")) {
        normal = QStringLiteral("KeyS_01");
        hover = QStringLiteral("KeyS_02");
        // A click on a key restores its kept caption, so the scrolled text is not left behind.
        connect(label, &HoverLabel::clicked, this, &MainWindow::stopCaptionScroll);
    } else { // confirm buttons and the framed exit button
        normal = QStringLiteral("BtnS_01");
        hover = QStringLiteral("BtnS_02");
        allCopies = true;
    }
    // The picture names and the family are captured by value, so each label keeps its own pair.
    connect(label, &HoverLabel::entered, this, [=, this] {
        if (allCopies)
            setFamilyPicture(family, hover);
        else
            SetPicture(image, hover);
        startCaptionScroll(label);
    });
    connect(label, &HoverLabel::left, this, [=, this] {
        stopCaptionScroll();
        if (allCopies)
            setFamilyPicture(family, normal);
        else
            SetPicture(image, normal);
        // Leaving a bar button set its image to SetS_01, which would erase the selected mark if
        // this is the current page or language; reselectBarPictures puts SetS_03 back.
        if (isBarFamily(family))
            reselectBarPictures();
    });
}

void MainWindow::startCaptionScroll(HoverLabel* label)
{
    // Stopping first gives any previously scrolled label its kept caption back before this one is
    // recorded.
    stopCaptionScroll();
    m_scrollLabel = label;
    m_keptCaption = label->text();
    m_workingCaption = m_keptCaption;
    m_captionTicks = 0;
    // A disabled label's caption is still kept, but only an enabled label scrolls.
    if (label->isEnabled())
        m_labelRun.start();
}

void MainWindow::stopCaptionScroll()
{
    m_labelRun.stop();
    // With no label scrolling, only the timer is stopped.
    if (m_scrollLabel)
        m_scrollLabel->setText(m_keptCaption);
    m_scrollLabel = nullptr;
}

// Each tick moves the caption's first character to its end; the first tick also puts four
// spaces before it, so that the end of the text and its start stay apart.
void MainWindow::captionTick()
{
    // With the scroll option off, no hovered label, or an empty caption, a tick changes nothing.
    if (!m_options.trEnable || !m_scrollLabel || m_workingCaption.isEmpty())
        return;
    ++m_captionTicks;
    // The counter wraps to 2, not 1, so the four spaces are added only once per hover: "Abc"
    // becomes "bc    A" on tick 1 and "c    Ab" on tick 2.
    if (m_captionTicks > 20)
        m_captionTicks = 2;
    const QString first = m_workingCaption.left(1);
    m_workingCaption =
        m_workingCaption.mid(1) + (m_captionTicks == 1 ? QStringLiteral("    ") : QString()) + first;
    m_scrollLabel->setText(m_workingCaption);
}

void MainWindow::LoadSkinImages()
{
    // The start-up pictures are those of language 1, all in the normal state, with Main and Lang1
    // marked; FormCreate starts with language index 1.
    for (int p = 1; p <= 6; ++p)
        SetPicture(control<QLabel>(QStringLiteral("Img_Base_%1").arg(p)),
                   qs(skin::backgroundPictureName(1)));
    for (int p = 1; p <= 4; ++p)
        SetPicture(control<QLabel>(QStringLiteral("Img_P%1").arg(p)), qs(skin::pagePictureName(1, p)));
    for (const ActionButton& action : kActionButtons)
        setFamilyPicture(qs(action.family), qs(action.pictures) + QStringLiteral("_01"));
    for (const BarButton& bar : kBarButtons)
        setFamilyPicture(qs(bar.family), QStringLiteral("SetS_01"));
    setFamilyPicture(QStringLiteral("Main"), QStringLiteral("SetS_03"));
    setFamilyPicture(QStringLiteral("Lang1"), QStringLiteral("SetS_03"));
    for (int k = 1; k <= 12; ++k)
        SetPicture(control<QLabel>(QStringLiteral("Img_Key%1").arg(k)), QStringLiteral("KeyS_01"));
    setFamilyPicture(QStringLiteral("Web"), QStringLiteral("WebS_01"));
    // Img_P5 takes a picture that does not depend on the language; ApplyLayout only moves it.
    SetPicture(control<QLabel>(QStringLiteral("Img_P5")), QStringLiteral("Update"));
    SetPicture(control<QLabel>(QStringLiteral("Img_P6")), qs(skin::pagePictureName(1, 5)));
}

void MainWindow::ApplyLayout(int language)
{
    auto layout = skin::LayoutConfig::load(language);
    // On a failed load the previous layout and m_language stay; FormCreate checks m_language after
    // its first call to see whether any layout was read.
    if (!layout) {
        // The layout stays as it was placed; the message says which key is wrong.
        showMessage(QString::fromStdString(layout.error().message));
        return;
    }
    m_layout = *layout;
    // `language` counts from 1: language 2 takes element 1 of the shipped table. It must lie
    // within the table.
    m_language = &skin::LanguageTable::shipped()[static_cast<std::size_t>(language - 1)];

    // Pictures of the language.
    for (int p = 1; p <= 6; ++p)
        SetPicture(control<QLabel>(QStringLiteral("Img_Base_%1").arg(p)),
                   qs(skin::backgroundPictureName(language)));
    // Only the current page's picture is set here; showPagePicture reads m_state.languageIndex,
    // which showLanguage sets before calling this.
    showPagePicture(m_state.marker);
    SetPicture(control<QLabel>(QStringLiteral("Img_P6")), qs(skin::pagePictureName(language, 5)));

    for (int n = 1; n <= shell::kBarPageCount; ++n)
        placeBar(n);
    for (int p = 1; p <= 6; ++p) {
        // Pictures Img_P1 to Img_P6 are placed at the layout keys "P1" to "P6".
        const skin::Point at = m_layout.position("P" + std::to_string(p));
        control<QLabel>(QStringLiteral("Img_P%1").arg(p))->move(at.x, at.y);
    }
    for (int k = 1; k <= 12; ++k) {
        PictureButton key{control<QLabel>(QStringLiteral("Img_Key%1").arg(k)),
                          control<HoverLabel>(QStringLiteral("Key%1").arg(k))};
        const skin::Point at = m_layout.keyLabelPosition(k);
        key.place(at.x, at.y);
        key.setShown(m_layout.keyLabelShown(k));
    }
    // Texts and the status line come after m_layout and m_language are replaced, and the modules
    // come last so they see the new layout.
    textControls();
    placeStatusLine();
    for (PageModule* module : builtModules())
        module->applyLayout(*this);
}

void MainWindow::placeStatusLine()
{
    // Under the logo, in the main bar's text colour; a mouse this user may not open is named on
    // a warning colour.
    const QString colour = rgb(m_layout.colour("Color_B"));
    // Before any layout has been read there is no language, and the font family is left empty.
    const QString font = m_language ? QString::fromStdString(m_language->fontName()) : QString();
    m_statusStyle = QStringLiteral("color: %1; font-size: 7pt; font-family: \"%2\";").arg(colour, font);
    // The later declarations override the first colour, giving white text on a red background.
    m_statusWarningStyle = m_statusStyle + QStringLiteral(" color: white; background: rgba(160, 30, 30, 210);");
    fitStatusLine();
    refreshStatusLine();
}

void MainWindow::fitStatusLine()
{
    // The status line belongs to the window, not to a page, so it is moved whenever the shown page
    // changes; showOnlyPage calls this.
    m_statusLine->setGeometry(currentPage() == shell::Page::Engineer ? kEngineerStatusLine : kStatusLine);
}

void MainWindow::showPagePicture(shell::Marker marker)
{
    // Pages 1 to 4 (key, advanced, breathing, macro) show picture "L<language>_Back<page>" in
    // `Img_P<page>`.
    const auto shown = shell::pageOfMarker(marker);
    // Markers with no page, or with a page after Macro, leave the pictures as they are.
    if (!shown || *shown > shell::Page::Macro)
        return;
    // The page's enum value is its picture number: a marker on the Macro page sets Img_P4.
    const int n = static_cast<int>(*shown);
    SetPicture(control<QLabel>(QStringLiteral("Img_P%1").arg(n)),
               qs(skin::pagePictureName(m_state.languageIndex, n)));
}

void MainWindow::placeBar(int n)
{
    for (const ActionButton& action : kActionButtons) {
        const QString name = QStringLiteral("Btn_%1_%2").arg(qs(action.family)).arg(n);
        PictureButton button{control<QLabel>(imageNameOfLabel(name)), control<HoverLabel>(name)};
        // Action buttons take both their place and their visibility from their own layout key.
        const std::string key(action.layoutControl);
        const skin::Point at = m_layout.position(key);
        button.place(at.x, at.y);
        button.setShown(m_layout.enabled(key));
    }
    for (const BarButton& bar : kBarButtons) {
        const QString name = QStringLiteral("Btn_%1_%2").arg(qs(bar.family)).arg(n);
        PictureButton button{control<QLabel>(imageNameOfLabel(name)), control<HoverLabel>(name)};
        const skin::Size size{button.image->width(), button.image->height()};
        // layoutKey 0 marks the button without a layout key; it goes to the slot nextBarSlot
        // finds.
        if (bar.layoutKey == 0) {
            // Placed like the first bar button, moved to the next free place along the bar.
            const skin::Point at = nextBarSlot(m_layout, size);
            const skin::Point first = m_layout.position("Btn_B1");
            const skin::Rect label = m_layout.mainBarLabel(1, size);
            button.image->move(at.x, at.y);
            // The label keeps its offset from the image: with Btn_B1 at (10, 100), its label at
            // (12, 120) and a slot at (130, 100), the label lands at (132, 120).
            button.label->setGeometry(label.x + at.x - first.x, label.y + at.y - first.y, label.width,
                                      label.height);
            // This button ignores the layout's enabled flag; it is shown only in the hidden mode
            // once the engineer page is unlocked.
            button.setShown(m_state.hiddenMode && m_engineerUnlocked);
        } else {
            const std::string key = "Btn_B" + std::to_string(bar.layoutKey);
            const skin::Point at = m_layout.position(key);
            const skin::Rect label = m_layout.mainBarLabel(bar.layoutKey, size);
            button.image->move(at.x, at.y);
            button.label->setGeometry(label.x, label.y, label.width, label.height);
            button.setShown(m_layout.enabled(key));
        }
    }
    PictureButton web{control<QLabel>(QStringLiteral("Img_Web_%1").arg(n)),
                      control<HoverLabel>(QStringLiteral("Btn_Web_%1").arg(n))};
    // The Web button's place comes from the program options, the same on every copy.
    web.place(m_options.webX, m_options.webY);
}

void MainWindow::textControls()
{
    // Needs m_language; ApplyLayout sets it just before calling this.
    const QString font = QString::fromStdString(m_language->fontName());
    for (int n = 1; n <= shell::kBarPageCount; ++n) {
        for (const ActionButton& action : kActionButtons) {
            auto* label = control<HoverLabel>(QStringLiteral("Btn_%1_%2").arg(qs(action.family)).arg(n));
            label->setText(action.textId.empty() ? QString() : qs(m_language->Text(action.textId)));
            label->setToolTip(action.tipId.empty() ? QString() : qs(m_language->Text(action.tipId)));
            styleText(label, font, m_layout.value("Size_A"), m_layout.colour("Color_A"));
        }
        for (const BarButton& bar : kBarButtons) {
            auto* label = control<HoverLabel>(QStringLiteral("Btn_%1_%2").arg(qs(bar.family)).arg(n));
            // Bar buttons without a text id show their fixed text in every language.
            label->setText(bar.textId.empty() ? qs(bar.fixedText) : qs(m_language->Text(bar.textId)));
            styleText(label, font, m_layout.value("Size_B"), m_layout.colour("Color_B"));
        }
    }
    // Key labels are only styled here; their texts are carried across languages by showLanguage.
    for (int k = 1; k <= 12; ++k)
        styleText(control<HoverLabel>(QStringLiteral("Key%1").arg(k)), font, m_layout.value("Size_C"),
                  m_layout.colour("Color_C"));
}

void MainWindow::SwitchLanguage(int language)
{
    // A full layout pass; FormCreate passes AlreadyApplied because it has just applied language 1.
    showLanguage(language, LayoutPass::Apply);
}

void MainWindow::showLanguage(int language, LayoutPass pass)
{
    // Stopping the scroll first puts the kept caption back, so a scrolling key's text is read
    // unrotated below.
    stopCaptionScroll();
    setFamilyPicture(QStringLiteral("Lang1"), QStringLiteral("SetS_01"));
    setFamilyPicture(QStringLiteral("Lang2"), QStringLiteral("SetS_01"));
    setFamilyPicture(QStringLiteral("Lang3"), QStringLiteral("SetS_01"));
    setFamilyPicture(QStringLiteral("Lang%1").arg(language), QStringLiteral("SetS_03"));
    // Set before ApplyLayout so that showPagePicture picks the new language's picture.
    m_state.languageIndex = language;
    // Key captions that are texts of a table carry over into the new language.
    std::vector<QString> keyCaptions;
    for (int k = 1; k <= 12; ++k)
        keyCaptions.push_back(control<HoverLabel>(QStringLiteral("Key%1").arg(k))->text());
    if (pass == LayoutPass::Apply)
        ApplyLayout(language);
    for (int k = 1; k <= 12; ++k) {
        const std::string id =
            skin::LanguageTable::FindId(keyCaptions[static_cast<std::size_t>(k - 1)].toStdString());
        if (!id.empty())
            control<HoverLabel>(QStringLiteral("Key%1").arg(k))->setText(qs(m_language->Text(id)));
    }
    // The message window takes the application title as its caption, so the new language's title
    // is set here.
    QApplication::setApplicationDisplayName(QString::fromStdString(m_language->title()));
    // The window system shows the caption with the application title; setting the unchanged
    // caption again makes it take the new title.
    if (QWindow* handle = windowHandle())
        handle->setTitle(windowTitle());
    RefreshAPPage();
}

} // namespace tarvik::ui
