#pragma once

// The measuring window's line on the session: its results file (or that none is chosen), the
// trials waiting unsaved, and the file's lines that could not be read (the first ten):
// "r.csv　未保存 2 件　r.csv: 3 行を読めませんでした（4, 9, 12 行目）".

#include "base/language.h"
#include "study/session.h"

namespace yabane {

Words sessionStateWords(const MeasurementSession& session);

}  // namespace yabane
