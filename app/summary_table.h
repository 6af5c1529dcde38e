#pragma once

// 集計: one row per condition of every trial that counts in the results file.

#include <QTableWidget>
#include <vector>

#include "measurement/summary.h"

class SummaryTable : public QTableWidget {
    Q_OBJECT
public:
    explicit SummaryTable(QWidget* parent = nullptr);
    void setSummary(const std::vector<yabane::ConditionSummary>& summary);
};
