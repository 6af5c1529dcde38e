#pragma once

// 集計: one row per condition of every trial that counts in the results file.

#include <vector>

#include "app/form_rows.h"
#include "measurement/summary.h"

class SummaryTable : public DataTable {
    Q_OBJECT
public:
    explicit SummaryTable(QWidget* parent = nullptr);
    void setSummary(const std::vector<yabane::ConditionSummary>& summary);
    // The width that shows every column of a typical summary whole.
    int typicalWidth();
};
