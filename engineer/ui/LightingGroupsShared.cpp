/*
 * Helpers that the lighting panels share to name, create, find and fill their controls, and to
 * pass LED changes into the shared state. Each control is looked up later by its object name
 * through `PageHost::control`. The names that `named` and `channelName` build must therefore match
 * the ones given at creation.
 */
#include "engineer/ui/LightingGroupsShared.h"

#include "window/ui/PageHost.h"
#include "engineer/ui/EngineerHints.h"
#include "engineer/ui/EngineerText.h"
#include "sensor/ui/SensorWrites.h"

#include <QComboBox>
#include <QGroupBox>

#include <algorithm>

namespace tarvik::engineer::ui::lighting {

using tarvik::ui::PageHost;

// For example, `named("cb_Profile%1Color", 2)` gives `cb_Profile2Color`.
QString named(const char* pattern, int n) { return QString::fromLatin1(pattern).arg(n); }

QString channelName(const char* prefix, int n, int channel)
{
    // For example, prefix `lbl_Col`, n 3 and channel 1 give `lbl_Col3G`; `channel` indexes
    // `kChannelLetters`, so it must be 0 to 2.
    return QStringLiteral("%1%2%3")
        .arg(QLatin1String(prefix))
        .arg(n)
        .arg(QLatin1String(kChannelLetters[channel]));
}

TIntEdit* decimalEdit(QWidget* parent, const QString& name, const QRect& at, int digits)
{
    auto* edit = new TIntEdit(digits, parent);
    edit->setObjectName(name);
    edit->setGeometry(at);
    return edit;
}

QGroupBox* group(QWidget* tab, const char* name, const QRect& inArea, const QRect& area)
{
    // `inArea` is relative to `area`, so `kTypeGroup` at (0, 140) is moved by the top-left corner
    // of `kEngineerLedArea`.
    return create<QGroupBox>(tab, QLatin1String(name), inArea.translated(area.topLeft()));
}

void setItems(QComboBox* list, const QStringList& texts)
{
    // The index is saved first because `clear` drops the selection.
    const int chosen = list->currentIndex();
    list->clear();
    list->addItems(texts);
    list->setCurrentIndex(chosen);
}

QStringList termItems(const PageHost& window, int first, int count)
{
    QStringList items;
    // Takes terms `first` to `first + count - 1`; for example, 18 and 3 give terms 18, 19 and 20.
    for (int k = first; k < first + count; ++k)
        items << engineerTerm(window, k);
    return items;
}

void setTermCaption(PageHost& window, const QString& name, int term)
{
    setCaption(window.control(name), engineerTerm(window, term));
}

void setCompactFont(PageHost& window, const QStringList& names)
{
    const QFont font = engineerFont(kPointSize);
    for (const QString& name : names)
        window.control(name)->setFont(font);
}

void showColour(const PageHost& window, const char* prefix, int n, const config::Rgb& colour)
{
    // Kept in the red, green, blue order of `kChannelLetters`, so channel c fills the edit whose
    // name ends in that letter.
    const std::uint8_t channels[] = {colour.red, colour.green, colour.blue};
    for (int c = 0; c < kChannels; ++c)
        edit(window, channelName(prefix, n, c))->setValue(channels[c]);
}

NumberEdit* edit(const PageHost& window, const QString& name) { return window.control<NumberEdit>(name); }
QComboBox* list(const PageHost& window, const QString& name) { return window.control<QComboBox>(name); }

std::uint32_t clampedValue(NumberEdit* field, std::uint32_t limit)
{
    // For example, limit 255 with 300 typed: the edit is reset to 255 and 255 is returned.
    const std::uint32_t value = field->value();
    if (value > limit)
        field->setValue(limit);
    return std::min(value, limit);
}

bool refreshing(PageHost& window) { return window.state().refreshing; }

bool takeLed(PageHost& window, const Result<sensor::LedChange>& change)
{
    // An empty result means no change: nothing is written and the caller gets false.
    if (!change)
        return false;
    sensor::ui::takeLedChange(window, *change);
    return true;
}

} // namespace tarvik::engineer::ui::lighting
