/*
 * Formats the session's trials as text for the inherited table. setTrials builds one row for each
 * trial from the whole vector at every call, and its ten cells must stay in the order of the ten
 * headers the constructor passes to DataTable.
 */
#include "app/trial_table.h"

#include <QCoreApplication>

#include "app/figure_kind_word.h"
#include "stimulus/vocabulary.h"

namespace {

// A start that the vocabulary table does not hold gives null words and is shown as its bare
// number, so the cell is never left without text.
QString startCaption(int start)
{
    const auto* words = yabane::choiceWords(yabane::kComparisonStartTable, start);
    // The main form's radio caption, in the interface's language.
    return words ? QCoreApplication::translate("TForm1", words->caption.data()) : QString::number(start);
}

}  // namespace

TrialTable::TrialTable(QWidget* parent)
    : DataTable({tr("試行"), tr("状態"), tr("図形"), tr("角度"), tr("開始"), tr("PSE"), tr("誤差 px"), tr("誤差 %"),
                 tr("調整回数"), tr("秒")},
                tr("この回の試行"), parent)
{}

void TrialTable::setTrials(const std::vector<yabane::SessionTrial>& trials)
{
    QList<QStringList> rows;
    for (const auto& shown : trials) {
        const auto& t = shown.trial;
        QString status = t.status == yabane::TrialStatus::Void       ? tr("取消")
                         : t.status == yabane::TrialStatus::Practice ? tr("練習")
                                                                     : tr("記録");
        // Added to whichever status was chosen, so a void trial still waiting reads 取消（未保存）.
        if (!shown.saved)
            status += tr("（未保存）");
        rows.append({QString::number(t.number), status, kindWord(t.condition.figureKind),
                     QString::number(t.condition.field(yabane::IntegerField::FinAngle)),
                     startCaption(t.comparisonStart), QString::number(t.comparisonLength),
                     QString::number(t.errorPixels()), decimal(t.errorPercent(), 2), QString::number(t.steps),
                     decimal(t.seconds, 1)});
    }
    setRows(rows);
    // Comes after setRows, so that the scroll goes by the new rows.
    scrollToBottom();
}
