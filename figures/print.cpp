#include "figures/print.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <cmath>
#include <qcustomplot.h>

#include "base/error.h"

namespace yabane {
namespace {

struct Page {
    int width, height;  // points
};

Page pageOf(const PrintSize& size)
{
    // Rounded to whole points: 80 mm is 226.8 points and becomes 227.
    return {int(std::lround(size.widthMm / 25.4 * 72)), int(std::lround(size.heightMm / 25.4 * 72))};
}

// Qt's SVG writer puts each run of one script (Han, kana, Latin) into a <text> of its own; a label's
// consecutive runs, with the same baseline and style, become one element again, so that a label
// can be edited as one in a drawing program. The viewer lays out the joined text in the same font.
QString joinTextRuns(QString svg)
{
    // The back-references demand equal attributes before x, the same y and equal attributes after
    // it. The joined element keeps the first run's opening tag, and so its x; the second run's x
    // is dropped.
    static const QRegularExpression runs(
        QStringLiteral("(<text ([^>]*?) x=\"[^\"]*\" y=\"([^\"]*)\"([^>]*)>)([^<]*)</text>\\s*<text \\2 x=\"[^\"]*\" "
                       "y=\"\\3\"\\4>([^<]*)</text>"));
    // One replace does not look again at what it has just joined: of runs A, B and C the first
    // pass gives AB and C, the second ABC. Each pass that changes something leaves fewer elements,
    // so the loop ends.
    for (;;) {
        const QString joined = QString(svg).replace(runs, QStringLiteral("\\1\\5\\6</text>"));
        if (joined == svg)
            return svg;
        svg = joined;
    }
}

// As many legend columns as fit the width, the entries filling rows left to right.
int legendColumns(QCPLegend& legend, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    std::vector<int> widths;
    for (int i = 0; i < legend.itemCount(); ++i) {
        auto* item = qobject_cast<QCPPlottableLegendItem*>(legend.item(i));
        const QMargins m = legend.item(i)->margins();
        // The full width of an entry; one that is not a plottable's counts as having no text.
        widths.push_back(legend.iconSize().width() + legend.iconTextPadding() +
                         metrics.horizontalAdvance(item ? item->plottable()->name() : QString()) + m.left() +
                         m.right());
    }
    // Tries the most columns first. Filled by rows, column c holds entries c, c + columns and so
    // on, and is as wide as its widest. With widths 50, 80 and 60, spacing 5 and 150 available,
    // three columns need 200, but two need 60 + 80 + 5 = 145 and are chosen.
    for (int columns = int(widths.size()); columns > 1; --columns) {
        int total = (columns - 1) * legend.columnSpacing();
        for (int c = 0; c < columns; ++c) {
            int widest = 0;
            for (std::size_t i = std::size_t(c); i < widths.size(); i += std::size_t(columns))
                widest = std::max(widest, widths[i]);
            total += widest;
        }
        if (total <= width)
            return columns;
    }
    // Also the answer for an empty legend, and for entries too wide even for one column.
    return 1;
}

}  // namespace

double resetPlot(QCustomPlot& plot, const QFont& font)
{
    // Plottables and items go before the layout, because they refer to axes that are deleted with
    // it.
    plot.clearPlottables();
    plot.clearItems();
    plot.plotLayout()->clear();
    auto* rect = new QCPAxisRect(&plot);
    plot.plotLayout()->addElement(0, 0, rect);
    // The old axes went with their rectangle, so the plot's own pointers must be set to the new
    // ones before anything is drawn through them.
    plot.xAxis = rect->axis(QCPAxis::atBottom);
    plot.yAxis = rect->axis(QCPAxis::atLeft);
    plot.xAxis2 = rect->axis(QCPAxis::atTop);
    plot.yAxis2 = rect->axis(QCPAxis::atRight);
    // A font sized in points reports a pixel size of -1; the floor of 1 keeps the pen width
    // positive.
    const double unit = std::max(1, font.pixelSize()) / 10.0;
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
        axis->setLabelFont(font);
        axis->setTickLabelFont(font);
        axis->setBasePen(QPen(Qt::black, unit));
        axis->setTickPen(QPen(Qt::black, unit));
        axis->setSubTickPen(QPen(Qt::black, unit));
        axis->grid()->setVisible(false);
    }
    plot.legend = new QCPLegend;
    plot.legend->setVisible(true);
    plot.legend->setFont(font);
    plot.legend->setBorderPen(Qt::NoPen);
    plot.plotLayout()->addElement(1, 0, plot.legend);
    // A legend finds a layer by name through its plot, which it has only once it is in the layout.
    plot.legend->setLayer(QStringLiteral("legend"));
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
    return unit;
}

void fitLegend(QCustomPlot& plot, const QFont& font)
{
    // Leaves one font size free on each side. The wrap is set before the fill order, since the
    // rearrangement below goes by it.
    plot.legend->setWrap(legendColumns(*plot.legend, font, plot.width() - 2 * font.pixelSize()));
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);  // the entries rearranged to the wrap
}

QFont printFont(int points)
{
    QFont font(QStringLiteral("IPAPGothic"));
    // Pixels here are logical units, each one point in print; a size set in points would be scaled
    // by the screen's resolution.
    font.setPixelSize(points);
    return font;
}

void sizeForPrint(QCustomPlot& plot, const PrintSize& size)
{
    const Page page = pageOf(size);
    plot.resize(page.width, page.height);
}

QByteArray plotPng(QCustomPlot& plot, const PrintSize& size)
{
    const Page page = pageOf(size);
    // The layout stays in points and only the scale changes: at 300 dpi, 227 points become about
    // 946 pixels.
    QImage image = plot.toPixmap(page.width, page.height, size.dpi / 72.0).toImage();
    // PNG records resolution per metre, so 300 dpi is stored as 11811.
    const int dotsPerMetre = int(std::lround(size.dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Error({"図を PNG にできません", "cannot make the figure a PNG"});
    return bytes;
}

QByteArray plotSvg(QCustomPlot& plot, const PrintSize& size, const QString& title)
{
    const Page page = pageOf(size);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // With 72 units an inch and a view box equal to the size, one SVG unit is one point.
    generator.setResolution(72);
    generator.setSize(QSize(page.width, page.height));
    generator.setViewBox(QRect(0, 0, page.width, page.height));
    generator.setTitle(title);
    QCPPainter painter(&generator);
    plot.toPainter(&painter, page.width, page.height);
    // The generator writes the document when painting ends, so the bytes may be read only after
    // this.
    painter.end();
    return joinTextRuns(QString::fromUtf8(bytes)).toUtf8();
}

QByteArray plotPdf(QCustomPlot& plot, const PrintSize& size, const QString& title)
{
    const Page page = pageOf(size);
    // Written into memory, as the SVG is: no file of its own, so that a report ended at any moment
    // leaves none behind. A page of the print size in points, one point a unit, and vector pens
    // that keep their widths (as QCustomPlot's own PDF export draws them).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("yabane"));
    writer.setTitle(title);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width, page.height), QPageSize::Point, QString(),
                                               QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QCPPainter painter;
    if (!painter.begin(&writer))
        throw Error({"図を PDF にできません", "cannot make the figure a PDF"});
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNonCosmetic);
    plot.toPainter(&painter, page.width, page.height);
    painter.end();
    return bytes;
}

}  // namespace yabane
