#pragma once

// The rows of the measuring window's forms, and its tables.

#include <QStringList>
#include <QTableWidget>
#include <initializer_list>
#include <optional>

class QFormLayout;

// A captioned row of a form: the caption is the first widget's buddy and accessible name; the
// first widget takes the spare width, the others (buttons) follow it.
void addCaptionedRow(QFormLayout* form, const QString& caption, std::initializer_list<QWidget*> widgets);

// A read-only table with column headings, named for assistive technology. Its columns are as wide
// as their contents, and the headings are always in the cells' font.
class DataTable : public QTableWidget {
    Q_OBJECT
public:
    DataTable(const QStringList& headings, const QString& name, QWidget* parent = nullptr);
    // Replaces every row, each row's cells left to right. The columns are sized to their contents
    // once, after the last cell: sized on every cell, a table of N rows took time in N² to fill.
    void setRows(const QList<QStringList>& rows);
    // A number's cell: fixed decimals, empty for none.
    static QString decimal(const std::optional<double>& value, int decimals);
    // The width that shows every column whole, frame included, with a row of these cells.
    int wholeWidth(const QStringList& sampleRow);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fillRow(int row, const QStringList& cells);
};
