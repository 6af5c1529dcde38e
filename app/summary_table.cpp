/*
 * Turns three kinds of summary into rows of text for one table. Each show function first sets its
 * own headings, which also sets the number of columns, and then replaces the rows, so the views
 * can follow one another in any order. Cells are matched to headings by position alone: three
 * cells from conditionCells() come first, then the view's figures in the order of its headings. A
 * column added to a view needs its heading and its cell at the same place.
 */
#include "app/summary_table.h"

#include "app/figure_kind_word.h"
#include "app/qt_translations.h"

namespace {

QStringList pooledHeadings()
{
    // The headings are translated at each call, so a translation has to be installed before the
    // table is made.
    const QStringList headings{
        SummaryTable::tr("図形"),      SummaryTable::tr("角度"),      SummaryTable::tr("長さ"),
        SummaryTable::tr("n"),         SummaryTable::tr("平均PSE"),   SummaryTable::tr("SD"),
        SummaryTable::tr("SE"),        SummaryTable::tr("誤差 px"),   SummaryTable::tr("誤差 %"),
        SummaryTable::tr("上昇 n"),    SummaryTable::tr("上昇 平均"), SummaryTable::tr("下降 n"),
        SummaryTable::tr("下降 平均"), SummaryTable::tr("PSE °"),     SummaryTable::tr("誤差 °")};
    return headings;
}

// A forced choice's kind names its method, in the window's language from the methods' vocabulary:
// "内向（恒常法）", "Inward (constant stimuli)".
QStringList conditionCells(const yabane::Condition& c, yabane::Method method = yabane::Method::Adjustment)
{
    // Pooled rows pass no method and so take the default, adjustment; the group's and the
    // participant's rows pass their own.
    QString kind = kindWord(c.figureKind);
    if (yabane::isForcedChoice(method)) {
        const bool english = interfaceLanguage() == yabane::Language::English;
        const QString words = QString::fromStdString(yabane::methodWords(method).in(interfaceLanguage()));
        // Japanese uses full-width brackets with no space before them, English a space and plain
        // brackets.
        kind += english ? " (" + words + ")" : QStringLiteral("（%1）").arg(words);
    }
    return {kind, QString::number(c.field(yabane::IntegerField::FinAngle)),
            QString::number(c.field(yabane::IntegerField::RegionLength))};
}

}  // namespace

SummaryTable::SummaryTable(QWidget* parent) : DataTable(pooledHeadings(), SummaryTable::tr("集計"), parent) {}

void SummaryTable::setHeadings(const QStringList& headings)
{
    // The column count comes first because labels are applied only to columns that exist: going
    // from the group's 13 columns to the pool's 15, the last two headings would otherwise be lost.
    setColumnCount(int(headings.size()));
    setHorizontalHeaderLabels(headings);
}

void SummaryTable::showGroup(const std::vector<yabane::GroupCondition>& group)
{
    setHeadings({SummaryTable::tr("図形"), SummaryTable::tr("角度"), SummaryTable::tr("長さ"),
                 SummaryTable::tr("参加者"), SummaryTable::tr("誤差 % 平均"), SummaryTable::tr("SD"),
                 SummaryTable::tr("SE"), SummaryTable::tr("95% 信頼区間"), SummaryTable::tr("t"),
                 SummaryTable::tr("df"), SummaryTable::tr("p"), SummaryTable::tr("dz"), SummaryTable::tr("平均PSE")});
    QList<QStringList> cells;
    for (const auto& g : group) {
        // Both the interval and the test may be absent, each independently of the other. Their
        // cells are then empty strings, so the row still has its 13 cells and the mean PSE stays
        // in the last column.
        const auto& i = g.errorInterval;
        const auto& t = g.errorTest;
        // The mean is a plain number even when n is 0, so it is passed on only when someone was
        // counted; otherwise a mean of nobody would show as a figure. p gets three places where
        // the others get two, so that 0.004 does not read as 0.00.
        cells.append(conditionCells(g.condition, g.method) +
                     QStringList{QString::number(g.errorPercent.n),
                                 decimal(g.errorPercent.n ? std::optional(g.errorPercent.mean) : std::nullopt, 2),
                                 decimal(g.errorPercent.sd, 2), decimal(g.errorPercent.se, 2),
                                 i ? QString("[%1, %2]").arg(decimal(i->low, 2), decimal(i->high, 2)) : QString(),
                                 t ? decimal(t->t, 2) : QString(), t ? QString::number(t->df) : QString(),
                                 t ? decimal(t->p, 3) : QString(), t ? decimal(t->dz, 2) : QString(),
                                 decimal(g.pse.mean, 2)});
    }
    setRows(cells);
}

void SummaryTable::showParticipant(const std::vector<yabane::ParticipantCondition>& rows)
{
    setHeadings({SummaryTable::tr("図形"), SummaryTable::tr("角度"), SummaryTable::tr("長さ"), SummaryTable::tr("n"),
                 SummaryTable::tr("平均PSE"), SummaryTable::tr("SD"), SummaryTable::tr("SE"),
                 SummaryTable::tr("確率誤差"), SummaryTable::tr("誤差 px"), SummaryTable::tr("誤差 %"),
                 SummaryTable::tr("上昇 平均"), SummaryTable::tr("下降 平均"), SummaryTable::tr("上昇−下降"),
                 SummaryTable::tr("高さ")});
    QList<QStringList> cells;
    for (const auto& p : rows) {
        // A forced-choice cell too poor to fit has no PSE: its cells stay empty.
        const auto estimated = [&](double v) { return p.estimated ? std::optional(v) : std::nullopt; };
        // Only the mean PSE and the error in pixels go through estimated(), as they are plain
        // numbers that would show a value even without an estimate. The count n is shown in either
        // case, so a row with an empty PSE still tells how much data it has.
        cells.append(conditionCells(p.condition, p.method) +
                     QStringList{QString::number(p.pse.n), decimal(estimated(p.pse.mean), 2), decimal(p.pse.sd, 2),
                                 decimal(p.pse.se, 2), decimal(p.probableError, 2),
                                 decimal(estimated(p.constantErrorPixels), 2), decimal(p.constantErrorPercent, 2),
                                 decimal(p.ascendingMean, 2), decimal(p.descendingMean, 2),
                                 decimal(p.ascendingMinusDescending, 2), decimal(p.meanHeight, 2)});
    }
    setRows(cells);
}

void SummaryTable::showPooled(const std::vector<yabane::ConditionSummary>& summary)
{
    setHeadings(pooledHeadings());
    QList<QStringList> cells;
    for (const auto& s : summary) {
        // Here each direction has its own n beside its mean, and the last two columns, in degrees,
        // get three places where the pixel and percent values get two.
        cells.append(conditionCells(s.condition) +
                     QStringList{QString::number(s.n), decimal(s.meanPse, 2), decimal(s.sdPse, 2), decimal(s.sePse, 2),
                                 decimal(s.meanErrorPixels, 2), decimal(s.meanErrorPercent, 2),
                                 QString::number(s.ascending.n), decimal(s.ascending.meanPse, 2),
                                 QString::number(s.descending.n), decimal(s.descending.meanPse, 2),
                                 decimal(s.meanPseDegrees, 3), decimal(s.meanErrorDegrees, 3)});
    }
    setRows(cells);
}

int SummaryTable::typicalWidth()
{
    // These are sample texts for the pool's 15 columns, in the order of pooledHeadings(), the view
    // with the most columns. A column added there needs a sample here, and the number of decimals
    // should match what showPooled() writes.
    return wholeWidth({kindWord(yabane::fkBrentano), "45", "150", "10", "150.00", "42.43", "30.00", "-30.00",
                       "-20.00", "10", "120.00", "10", "180.00", "2.345", "-0.123"});
}
