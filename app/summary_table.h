#pragma once

// 集計: one row per condition, for the group (over participants, each one's mean counted once),
// for one participant, or for every trial of the file pooled. Each view has its own columns; the
// first seven of a participant's and of the pool are the same.

#include <vector>

#include "analysis/group_summary.h"
#include "analysis/participant_summary.h"
#include "analysis/summary.h"
#include "app/form_rows.h"

class SummaryTable : public DataTable {
    Q_OBJECT
public:
    explicit SummaryTable(QWidget* parent = nullptr);
    void showGroup(const std::vector<yabane::GroupCondition>& group);
    // Pass one participant's rows.
    void showParticipant(const std::vector<yabane::ParticipantCondition>& rows);
    void showPooled(const std::vector<yabane::ConditionSummary>& summary);
    // The width that shows every column of a typical summary whole.
    int typicalWidth();

private:
    void setHeadings(const QStringList& headings);
};
