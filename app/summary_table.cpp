#include "app/summary_table.h"

#include "app/figure_kind_caption.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

}  // namespace

SummaryTable::SummaryTable(QWidget* parent)
    : DataTable({u("図形"), u("角度"), u("長さ"), u("n"), u("平均PSE"), u("SD"), u("SE"), u("誤差 px"), u("誤差 %"),
                 u("上昇 n"), u("上昇 平均"), u("下降 n"), u("下降 平均"), u("PSE °"), u("誤差 °")},
                u("集計"), parent)
{}

void SummaryTable::setSummary(const std::vector<yabane::ConditionSummary>& summary)
{
    setRowCount(int(summary.size()));
    for (int r = 0; r < int(summary.size()); ++r) {
        const auto& s = summary[std::size_t(r)];
        fillRow(r, {kindCaption(s.condition.figureKind),
                    QString::number(s.condition.field(yabane::IntegerField::FinAngle)),
                    QString::number(s.condition.field(yabane::IntegerField::RegionLength)), QString::number(s.n),
                    decimal(s.meanPse, 2), decimal(s.sdPse, 2), decimal(s.sePse, 2), decimal(s.meanErrorPixels, 2),
                    decimal(s.meanErrorPercent, 2), QString::number(s.ascending.n), decimal(s.ascending.meanPse, 2),
                    QString::number(s.descending.n), decimal(s.descending.meanPse, 2), decimal(s.meanPseDegrees, 3),
                    decimal(s.meanErrorDegrees, 3)});
    }
}

int SummaryTable::typicalWidth()
{
    return wholeWidth({kindCaption(yabane::fkBrentano), "45", "150", "10", "150.00", "42.43", "30.00", "-30.00",
                       "-20.00", "10", "120.00", "10", "180.00", "2.345", "-0.123"});
}
