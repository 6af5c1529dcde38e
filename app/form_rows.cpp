#include "app/form_rows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

void addCaptionedRow(QFormLayout* form, const QString& caption, std::initializer_list<QWidget*> widgets)
{
    auto* label = new QLabel(caption);
    QWidget* field = *widgets.begin();
    label->setBuddy(field);
    field->setAccessibleName(caption);
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w, w == field ? 1 : 0);
    form->addRow(label, row);
}

void setUpTable(QTableWidget* table, const QStringList& headings, const QString& name)
{
    table->setColumnCount(int(headings.size()));
    table->setHorizontalHeaderLabels(headings);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setFont(table->font());
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setAccessibleName(name);
}

void fillRow(QTableWidget* table, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells[c]));
}
