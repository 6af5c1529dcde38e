#pragma once

// この回の試行: the trials of this session, one row each, the unsaved ones marked 未保存.

#include <vector>

#include "app/form_rows.h"
#include "study/session.h"

class TrialTable : public DataTable {
    Q_OBJECT
public:
    explicit TrialTable(QWidget* parent = nullptr);
    void setTrials(const std::vector<yabane::SessionTrial>& trials);
};
