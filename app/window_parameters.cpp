/*
 * Passes each parameter read straight to its widget and keeps no copy, so two reads may differ
 * when the user edits between them. The control pointers are used unchecked: all must be set and
 * must outlive this object.
 */
#include "app/window_parameters.h"

#include <QLineEdit>

#include "app/radio_group.h"
#include "app/spin_edit.h"

std::string WindowParameters::text(yabane::IntegerField field) const
{
    return controls_.fields[static_cast<std::size_t>(field)]->text().toStdString();
}

int WindowParameters::FigureKind() const
{
    return controls_.figureKind->itemIndex();
}

int WindowParameters::ComparisonStart() const
{
    return controls_.comparisonStart->itemIndex();
}

std::int32_t WindowParameters::ComparisonLength() const
{
    return controls_.comparisonLength->value();
}

std::int32_t WindowParameters::ComparisonHeight() const
{
    return controls_.comparisonHeight->value();
}

void WindowParameters::setComparisonLength(std::int32_t value)
{
    // Writing the text that already stands runs no handler. The handler is called unchecked, so it
    // must be set before a write that changes the text.
    if (controls_.comparisonLength->setTextSilently(QString::number(value)))
        controls_.comparisonLengthChanged();
}

void WindowParameters::setComparisonHeight(std::int32_t value)
{
    if (controls_.comparisonHeight->setTextSilently(QString::number(value)))
        controls_.comparisonHeightChanged();
}

std::string WindowParameters::SavePath() const
{
    return controls_.savePath->text().toStdString();
}
