#pragma once

// The rows of the measuring window's forms and the look of its tables.

#include <QStringList>
#include <initializer_list>

class QFormLayout;
class QTableWidget;
class QWidget;

// A captioned row of a form: the caption is the first widget's buddy and accessible name; the
// first widget takes the spare width, the others (buttons) follow it.
void addCaptionedRow(QFormLayout* form, const QString& caption, std::initializer_list<QWidget*> widgets);

// A read-only table with these column headings, named for assistive technology. Its columns are
// as wide as their contents, and the headings are in the cells' font.
void setUpTable(QTableWidget* table, const QStringList& headings, const QString& name);
// Sets the cells of one row, left to right.
void fillRow(QTableWidget* table, int row, const QStringList& cells);
