/*
 * Builds captioned form rows and fills read-only tables whose columns follow their contents.
 * setRows() and wholeWidth() both write cells through fillRow(), which needs the row to exist
 * already, so each sets the row count first. The header's resize mode decides when the columns are
 * measured.
 */
#include "app/form_rows.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include "results/decimal.h"

void addCaptionedRow(QFormLayout* form, const QString& caption, std::initializer_list<QWidget*> widgets)
{
    auto* label = new QLabel(caption);
    // The list must hold at least one widget, as its first is taken without a check.
    QWidget* field = *widgets.begin();
    label->setBuddy(field);
    field->setAccessibleName(caption);
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w, w == field ? 1 : 0);
    form->addRow(label, row);
}

DataTable::DataTable(const QStringList& headings, const QString& name, QWidget* parent)
    : QTableWidget(0, int(headings.size()), parent)
{
    setHorizontalHeaderLabels(headings);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setAccessibleName(name);
}

void DataTable::fillRow(int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        setItem(row, c, new QTableWidgetItem(cells[c]));
}

void DataTable::setRows(const QList<QStringList>& rows)
{
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        fillRow(r, rows[r]);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

QString DataTable::decimal(const std::optional<double>& value, int decimals)
{
    return QString::fromStdString(yabane::shownDecimal(value, decimals));
}

int DataTable::wholeWidth(const QStringList& sampleRow)
{
    // The sample is measured as a real last row, so header, present cells and sample all count
    // towards the column widths; setting the old count again removes it and its items.
    const int rows = rowCount();
    setRowCount(rows + 1);
    fillRow(rows, sampleRow);
    resizeColumnsToContents();
    // The scroll bar's width is added whether or not one is showing.
    const int width = horizontalHeader()->length() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    setRowCount(rows);
    return width;
}

// The style gives headers a font of their own; they follow the table's instead.
void DataTable::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        horizontalHeader()->setFont(font());
    QTableWidget::changeEvent(event);
}
