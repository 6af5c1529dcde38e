#include "app/results_plot.h"

#include <QBuffer>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <map>
#include <qcustomplot.h>

#include "app/figure_kind_caption.h"
#include "export/save.h"
#include "stimulus/vocabulary.h"

namespace {

constexpr int kExportWidth = 800;
constexpr int kExportHeight = 600;

void saveBytes(const QString& path, const QByteArray& bytes)
{
    yabane::saveFile(path.toStdString(),
                     std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}

}  // namespace

ResultsPlot::ResultsPlot(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    plot_->xAxis->setLabel(QString::fromUtf8("矢羽の角度 (度)"));
    plot_->yAxis->setLabel(QString::fromUtf8("錯視量 (%)"));
    plot_->legend->setVisible(true);
    setMinimumSize(360, 260);
    setAccessibleName(QString::fromUtf8("錯視量のグラフ"));
}

void ResultsPlot::setSummary(const std::vector<yabane::ConditionSummary>& summary)
{
    using yabane::IntegerField;
    // Parameters other than the angle that differ between conditions name the series.
    std::vector<IntegerField> varying;
    for (auto field : yabane::kIntegerFields) {
        if (field == IntegerField::FinAngle)
            continue;
        for (const auto& s : summary)
            if (s.condition.field(field) != summary.front().condition.field(field)) {
                varying.push_back(field);
                break;
            }
    }
    std::map<QString, SeriesData> byName;
    for (const auto& s : summary) {
        if (!s.meanErrorPercent)
            continue;
        QString name = kindCaption(s.condition.figureKind);
        for (auto field : varying)
            name += QString(", %1 %2")
                        .arg(QString::fromUtf8(yabane::fieldName(field).data()))
                        .arg(s.condition.field(field));
        auto& series = byName[name];
        series.name = name;
        series.points.push_back(
            {double(s.condition.field(IntegerField::FinAngle)), *s.meanErrorPercent, s.seErrorPercent.value_or(0)});
    }
    series_.clear();
    for (auto& [name, series] : byName) {
        std::sort(series.points.begin(), series.points.end(), [](auto a, auto b) { return a.angle < b.angle; });
        series_.push_back(series);
    }

    plot_->clearPlottables();
    const QList<QColor> colours{Qt::black,          QColor(200, 0, 0),   QColor(0, 90, 200),
                                QColor(0, 140, 60), QColor(150, 0, 150), QColor(200, 120, 0)};
    for (std::size_t i = 0; i < series_.size(); ++i) {
        QVector<double> x, y, e;
        for (const auto& p : series_[i].points) {
            x << p.angle;
            y << p.error;
            e << p.standardError;
        }
        const QColor colour = colours[int(i) % colours.size()];
        QCPGraph* graph = plot_->addGraph();
        graph->setName(series_[i].name);
        graph->setData(x, y);
        graph->setPen(QPen(colour, 1.5));
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, colour, 6));
        auto* bars = new QCPErrorBars(plot_->xAxis, plot_->yAxis);
        bars->removeFromLegend();
        bars->setDataPlottable(graph);
        bars->setData(e);
        bars->setPen(QPen(colour));
    }
    plot_->rescaleAxes();
    const QCPRange x = plot_->xAxis->range(), y = plot_->yAxis->range();
    plot_->xAxis->setRange(x.lower - 5, x.upper + 5);
    plot_->yAxis->setRange(std::min(y.lower, 0.0) - 1, std::max(y.upper, 0.0) + 1);
    plot_->replot();
}

void ResultsPlot::savePng(const QString& path) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    plot_->toPixmap(kExportWidth, kExportHeight).save(&buffer, "PNG");
    saveBytes(path, bytes);
}

void ResultsPlot::saveSvg(const QString& path) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(kExportWidth, kExportHeight));
    generator.setViewBox(QRect(0, 0, kExportWidth, kExportHeight));
    generator.setTitle(QString::fromUtf8("錯視量"));
    QCPPainter painter(&generator);
    plot_->toPainter(&painter, kExportWidth, kExportHeight);
    painter.end();
    saveBytes(path, bytes);
}
