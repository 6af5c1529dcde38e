#include "app/trial_table.h"

#include "app/figure_kind_caption.h"
#include "stimulus/vocabulary.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString startCaption(int start)
{
    const auto* words = yabane::choiceWords(yabane::kComparisonStartTable, start);
    return words ? QString::fromUtf8(words->caption.data(), qsizetype(words->caption.size())) : QString::number(start);
}

}  // namespace

TrialTable::TrialTable(QWidget* parent)
    : DataTable({u("試行"), u("状態"), u("図形"), u("角度"), u("開始"), u("PSE"), u("誤差 px"), u("誤差 %"),
                 u("調整回数"), u("秒")},
                u("この回の試行"), parent)
{}

void TrialTable::setTrials(const std::vector<yabane::SessionTrial>& trials)
{
    setRowCount(int(trials.size()));
    for (int r = 0; r < int(trials.size()); ++r) {
        const auto& t = trials[std::size_t(r)].trial;
        QString status = t.status == yabane::TrialStatus::Void       ? u("取消")
                         : t.status == yabane::TrialStatus::Practice ? u("練習")
                                                                     : u("記録");
        if (!trials[std::size_t(r)].saved)
            status += u("（未保存）");
        fillRow(r, {QString::number(t.number), status, kindCaption(t.condition.figureKind),
                    QString::number(t.condition.field(yabane::IntegerField::FinAngle)), startCaption(t.comparisonStart),
                    QString::number(t.comparisonLength), QString::number(t.errorPixels()), decimal(t.errorPercent(), 2),
                    QString::number(t.steps), decimal(t.seconds, 1)});
    }
    scrollToBottom();
}
