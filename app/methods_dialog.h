#pragma once

// 方法の記述: the methods section of the session's file, to copy from: both languages for a
// Japanese thesis (its English abstract needs the English one), English alone in English.

#include <QString>

namespace yabane {
class MeasurementSession;
}
class QWidget;

// With the participants described from the participants file beside the results file, where there
// is one; throws yabane::Error when that file cannot be read.
QString methodsTextOf(const yabane::MeasurementSession& session);

// Shows the text read-only in a dialog over the parent, until it is closed.
void showMethodsDialog(QWidget* parent, const QString& text);
