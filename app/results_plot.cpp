/*
 * Keeps the figure data last handed in and renders it for two targets: the on-screen plot, in the
 * widget's font, and the bytes of an exported file. setFigure() stores the data and draws at once,
 * and each resize of the plot draws the same data again. save() works from the stored data and not
 * from the widget, so the window's size and font do not reach the file.
 */
#include "app/results_plot.h"

#include <QEvent>
#include <QFontInfo>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "app/qt_translations.h"
#include "export/save.h"
#include "figures/figure.h"

ResultsPlot::ResultsPlot(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    setMinimumSize(360, 260);
    setAccessibleName(tr("錯視量のグラフ"));
    plot_->installEventFilter(this);
    setFigure({});
}

void ResultsPlot::setFigure(const yabane::FigureData& data)
{
    data_ = data;
    draw();
}

bool ResultsPlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == plot_ && event->type() == QEvent::Resize)
        draw();
    return QWidget::eventFilter(watched, event);
}

void ResultsPlot::draw()
{
    QFont font = this->font();
    // A font set in points has a pixel size of -1; QFontInfo gives the resolved size.
    font.setPixelSize(QFontInfo(font).pixelSize());
    yabane::drawFigure(*plot_, data_, font, interfaceLanguage());
}

void ResultsPlot::save(const QString& path) const
{
    const auto language = interfaceLanguage();
    // "a.SVG" counts as SVG; any other ending, or none, gives PNG bytes.
    const QByteArray bytes = path.endsWith(".svg", Qt::CaseInsensitive)   ? yabane::figureSvg(data_, language, {})
                             : path.endsWith(".pdf", Qt::CaseInsensitive) ? yabane::figurePdf(data_, language, {})
                                                                          : yabane::figurePng(data_, language, {});
    yabane::saveFile(path.toStdString(),
                     std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
}
