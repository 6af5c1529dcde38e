#pragma once

// Where the window shows a failure. The real one is a modal message box; tests put in one that
// records the message, so no modal loop ever runs there.

#include <QString>

class QWidget;

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // details: why, in the system's words (empty when there is nothing to add).
    virtual void showError(QWidget* parent, const QString& caption, const QString& message, const QString& details) = 0;
};

// A modal box with a stop icon and a single OK button; the details behind its details button.
class MessageBoxReporter : public ErrorReporter {
public:
    void showError(QWidget* parent, const QString& caption, const QString& message, const QString& details) override;
};

// The application title: the program file's name up to its first full stop, every character after
// the first in lower case ("Project1.exe" gives "Project1", "YABANE" gives "Yabane").
QString applicationTitle(const QString& programFileName);

// The message as the box shows it: a full stop appended when the last character's code is above
// that of the full stop.
QString boxMessage(const QString& message);
