/*
 * Draws the open macro's steps without any item text. showLines stores the lines and keeps one
 * empty item per step line. StepDelegate paints each row from the stored line, with an icon chosen
 * by drawStep and the text from stepText. The delegate keeps its own row height, set through
 * setRowHeight. askStepDelay is the dialog for editing a delay step and corrects the text as it is
 * typed.
 */
#include "macros/ui/StepListView.h"

#include "window/ui/PageHost.h"
#include "window/ui/SmallDialog.h"
#include "buttons/QtKeyMapping.h"
#include "macros/MacroEditing.h"

#include <QLineEdit>

#include "macros/MacroCode.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace tarvik::macros::ui {

namespace {

// kBackground matches the list's style-sheet background, so the painted rows and the empty area
// below them look alike.
const QColor kBackground(6, 54, 3);
const QColor kText(0, 255, 0);
const QColor kSelected(20, 110, 14);

// The six step icons, drawn into a square: a clock, a key going down, a key coming up, a move
// cross, an open loop and a closed stop mark.
void drawIcon(QPainter& painter, int icon, const QRectF& box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kText, 1.6));
    painter.setBrush(Qt::NoBrush);
    // Every icon is inset 3 pixels on each side of its square.
    const QRectF r = box.adjusted(3, 3, -3, -3);
    const QPointF c = r.center();
    switch (icon) {
    case 0: // delay
        painter.drawEllipse(r);
        painter.drawLine(c, QPointF(c.x(), r.top() + 3));
        painter.drawLine(c, QPointF(r.right() - 3, c.y()));
        break;
    case 1:   // press: arrow down onto a bar
    case 2: { // release: arrow up from a bar
        const bool down = icon == 1;
        const qreal bar = down ? r.bottom() : r.top();
        painter.drawLine(QPointF(r.left(), bar), QPointF(r.right(), bar));
        // The tip sits 3 pixels off the bar so the arrow head does not touch it; wing bends the
        // head back toward the tail.
        const qreal tip = down ? r.bottom() - 3 : r.top() + 3;
        const qreal tail = down ? r.top() : r.bottom();
        painter.drawLine(QPointF(c.x(), tail), QPointF(c.x(), tip));
        const qreal wing = down ? -4 : 4;
        painter.drawLine(QPointF(c.x(), tip), QPointF(c.x() - 4, tip + wing));
        painter.drawLine(QPointF(c.x(), tip), QPointF(c.x() + 4, tip + wing));
        break;
    }
    case 3: // move
        painter.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
        painter.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
        painter.drawEllipse(c, 2.5, 2.5);
        break;
    case 4: { // repeat start
        // Qt arcs are given in sixteenths of a degree: a 300 degree arc from 60 degrees leaves a
        // gap at the top right, where the arrow head is drawn.
        painter.drawArc(r, 60 * 16, 300 * 16);
        const QPointF end(c.x() + r.width() / 4, r.top() + 1);
        painter.drawLine(end, end + QPointF(-4, -2));
        painter.drawLine(end, end + QPointF(-2, 4));
        break;
    }
    // Any icon value outside 0 to 4 draws the stop mark.
    default: // repeat stop
        painter.drawRect(r.adjusted(2, 2, -2, -2));
        painter.fillRect(r.adjusted(5, 5, -5, -5), kText);
        break;
    }
    painter.restore();
}

class StepDelegate final : public QStyledItemDelegate
{
public:
    explicit StepDelegate(StepListView* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? kSelected : kBackground);
        const auto line = static_cast<std::size_t>(index.row()) + 1;
        if (line >= m_list->lines().size())
            return;
        const auto view = drawStep(m_list->lines()[line]);
        if (!view)
            return;
        // The icon square is as wide as the row is high, and the text starts 35 pixels in.
        const int side = option.rect.height();
        drawIcon(*painter, view->icon, QRectF(option.rect.left(), option.rect.top(), side, side));
        painter->setPen(kText);
        painter->drawText(option.rect.adjusted(35, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          m_list->stepText(line));
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows keep the base width but take the height set through setRowHeight.
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_height};
    }
    int m_height = 20;

private:
    StepListView* m_list;
};

} // namespace

QString StepListView::stepText(std::size_t line) const
{
    // A line out of range, or one that drawStep rejects, gives empty text.
    const auto view = line < m_lines.size() ? drawStep(m_lines[line]) : std::nullopt;
    if (!view)
        return {};
    const QString text = QString::fromStdString(view->text);
    const auto usage = keyLineUsage(m_lines[line]);
    const QString typed = usage ? buttons::typedText(*usage) : QString();
    // The typed character is appended only when there is one and it differs from the step text in
    // more than case, so a key shown as A that types a stays plain.
    if (typed.isEmpty() || typed.compare(text, Qt::CaseInsensitive) == 0)
        return text;
    return text + QStringLiteral(" \u2192 ") + typed;
}

StepListView::StepListView(QWidget* parent, const QString& objectName) : QListWidget(parent)
{
    setObjectName(objectName);
    // The delegate is parented to the list, so the list deletes it.
    setItemDelegate(new StepDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setStyleSheet(QStringLiteral("QListWidget { background: rgb(6, 54, 3); border: none; }"));
}

void StepListView::setRowHeight(int height)
{
    m_rowHeight = height;
    // The cast relies on the delegate set in the constructor; doItemsLayout makes the new height
    // take effect.
    static_cast<StepDelegate*>(itemDelegate())->m_height = height;
    doItemsLayout();
}

void StepListView::showLines(std::vector<std::string> lines, std::optional<std::size_t> selected)
{
    m_lines = std::move(lines);
    const int items = m_lines.empty() ? 0 : static_cast<int>(m_lines.size()) - 1;
    // Items are trimmed or padded rather than recreated, since they carry no text.
    while (count() > items)
        delete takeItem(count() - 1);
    while (count() < items)
        addItem(QString());
    // A selection that is missing or out of range clears both the selection and the current row.
    if (selected && static_cast<int>(*selected) < items) {
        setCurrentRow(static_cast<int>(*selected));
        scrollToItem(item(static_cast<int>(*selected)));
    } else {
        clearSelection();
        setCurrentRow(-1);
    }
    // The viewport is repainted because items whose count did not change may still show new lines.
    viewport()->update();
}

std::optional<std::size_t> StepListView::selectedItem() const
{
    const auto items = selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    // The list is in single selection mode, so the first selected item is the only one.
    return static_cast<std::size_t>(row(items.first()));
}

std::optional<std::uint16_t> askStepDelay(tarvik::ui::PageHost& window)
{
    tarvik::ui::SmallDialog dialog(&window, QStringLiteral("TForm5"), window.layout(), window.language(),
                                   QStringLiteral("lbl_EditTime"), "Str521", QStringLiteral("Edt_EditTime"));
    QLineEdit* box = dialog.edit();
    // Each user edit rewrites the box with its corrected text; setText does not emit textEdited,
    // so this does not loop.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        box->setText(QString::fromStdString(correctDialogDelayText(text.toStdString())));
    });
    const auto typed = dialog.ask();
    // Closing the dialog or leaving the box empty gives nothing; otherwise the text is corrected
    // once more before delayValue converts it.
    if (!typed || typed->isEmpty())
        return std::nullopt;
    return delayValue(correctDialogDelayText(typed->toStdString()));
}

} // namespace tarvik::macros::ui
