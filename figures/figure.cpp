#include "figures/figure.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <qcustomplot.h>

#include "base/error.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

struct KindStyle {
    QColor colour;
    QCPScatterStyle::ScatterShape shape;
    bool filled;
    Qt::PenStyle line;
};

// Okabe and Ito (2008): blue, vermillion, bluish green, reddish purple; a grey for a kind beyond.
KindStyle styleOf(int kind)
{
    switch (kind) {
    case fkInward:
        return {QColor(0x00, 0x72, 0xB2), QCPScatterStyle::ssDisc, true, Qt::SolidLine};
    case fkOutward:
        return {QColor(0xD5, 0x5E, 0x00), QCPScatterStyle::ssSquare, false, Qt::DashLine};
    case fkStacked:
        return {QColor(0x00, 0x9E, 0x73), QCPScatterStyle::ssTriangle, true, Qt::DashDotLine};
    case fkBrentano:
        return {QColor(0xCC, 0x79, 0xA7), QCPScatterStyle::ssDiamond, false, Qt::DotLine};
    default:
        return {QColor(0x59, 0x59, 0x59), QCPScatterStyle::ssCross, false, Qt::SolidLine};
    }
}

Qt::PenStyle variantLine(Qt::PenStyle kindLine, int variant)
{
    static const Qt::PenStyle others[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    return variant == 0 ? kindLine : others[(variant - 1) % 4];
}

QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString kindName(int kind, Language language)
{
    const auto* words = choiceWords(kFigureKindTable, kind);
    if (!words)
        return QString::number(kind);
    if (language == Language::Japanese)
        return q(words->japanese);
    QString name = q(words->english);
    name[0] = name[0].toUpper();
    return name;
}

struct Labels {
    QString x, y, note, bars;
};

Labels labelsOf(Language language, ErrorBars bars)
{
    if (language == Language::Japanese)
        return {QString::fromUtf8("矢羽の角度 (°)"), QString::fromUtf8("錯視量 (%)"),
                QString::fromUtf8("錯視量 = (比較刺激の主観的等価点 − 主線の長さ) ÷ 主線の長さ × 100"),
                bars == ErrorBars::StandardError ? QString::fromUtf8("誤差棒: ± 1 SE")
                                                 : QString::fromUtf8("誤差棒: 95 % 信頼区間")};
    return {QStringLiteral("Fin angle (deg)"), QStringLiteral("Illusion (%)"),
            QString::fromUtf8("Illusion = (PSE − main-line length) / main-line length × 100"),
            bars == ErrorBars::StandardError ? QString::fromUtf8("Error bars: ± 1 SE")
                                             : QStringLiteral("Error bars: 95 % CI")};
}

// The text broken at spaces into lines no wider than the width, for a narrow figure.
QString wrapped(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QString out, line;
    for (const QString& word : text.split(' ')) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            out += (out.isEmpty() ? "" : "\n") + line;
            line = word;
        } else {
            line = longer;
        }
    }
    return out + (out.isEmpty() ? "" : "\n") + line;
}

// As many legend columns as fit the width, the entries filling rows left to right.
int legendColumns(QCPLegend& legend, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    std::vector<int> widths;
    for (int i = 0; i < legend.itemCount(); ++i) {
        auto* item = qobject_cast<QCPPlottableLegendItem*>(legend.item(i));
        const QMargins m = legend.item(i)->margins();
        widths.push_back(legend.iconSize().width() + legend.iconTextPadding() +
                         metrics.horizontalAdvance(item ? item->plottable()->name() : QString()) + m.left() + m.right());
    }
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
    return 1;
}

// The legend and the note below the axis rectangle.
void layOut(QCustomPlot& plot, const QFont& font, const QString& note)
{
    plot.plotLayout()->clear();
    auto* rect = new QCPAxisRect(&plot);
    plot.plotLayout()->addElement(0, 0, rect);
    plot.xAxis = rect->axis(QCPAxis::atBottom);
    plot.yAxis = rect->axis(QCPAxis::atLeft);
    plot.xAxis2 = rect->axis(QCPAxis::atTop);
    plot.yAxis2 = rect->axis(QCPAxis::atRight);
    plot.legend = new QCPLegend;
    plot.legend->setVisible(true);
    plot.legend->setFont(font);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot.legend->setBorderPen(Qt::NoPen);
    plot.legend->setIconSize(QSize(int(std::lround(font.pixelSize() * 2.2)), font.pixelSize()));
    plot.plotLayout()->addElement(1, 0, plot.legend);
    plot.legend->setLayer(QStringLiteral("legend"));
    auto* text = new QCPTextElement(&plot, wrapped(note, font, plot.width() - 2 * font.pixelSize()), font);
    plot.plotLayout()->addElement(2, 0, text);
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
    plot.plotLayout()->setRowStretchFactor(2, 0.001);
    plot.plotLayout()->setRowSpacing(0);
}

}  // namespace

QFont printFont(int points)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(points);
    return font;
}

void drawFigure(QCustomPlot& plot, const FigureData& data, const QFont& font, Language language)
{
    const Labels labels = labelsOf(language, data.bars);
    plot.clearPlottables();
    plot.clearItems();
    layOut(plot, font, labels.note);
    const double unit = font.pixelSize() / 10.0;  // pens and markers grow with the text
    for (QCPAxis* axis : {plot.xAxis, plot.yAxis}) {
        axis->setLabelFont(font);
        axis->setTickLabelFont(font);
        axis->setBasePen(QPen(Qt::black, unit));
        axis->setTickPen(QPen(Qt::black, unit));
        axis->setSubTickPen(QPen(Qt::black, unit));
        axis->grid()->setVisible(false);
    }
    plot.xAxis->setLabel(labels.x);
    plot.yAxis->setLabel(labels.y);

    double xLow = INFINITY, xHigh = -INFINITY, yLow = 0, yHigh = 0;
    QVector<double> ticks;
    const auto extend = [&](const FigurePoint& p) {
        xLow = std::min(xLow, p.angle);
        xHigh = std::max(xHigh, p.angle);
        yLow = std::min(yLow, p.error - p.bar.value_or(0));
        yHigh = std::max(yHigh, p.error + p.bar.value_or(0));
        if (!ticks.contains(p.angle))
            ticks << p.angle;
    };
    for (const auto& s : data.background) {
        QColor colour = styleOf(s.kind).colour;
        colour.setAlpha(90);
        QVector<double> x, y;
        for (const auto& p : s.points) {
            x << p.angle;
            y << p.error;
            extend(p);
        }
        QCPGraph* g = plot.addGraph();
        g->setData(x, y, true);
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, colour, 3 * unit));
        g->removeFromLegend();
    }
    for (const auto& s : data.series) {
        const KindStyle style = styleOf(s.kind);
        QVector<double> x, y, e;
        for (const auto& p : s.points) {
            x << p.angle;
            y << p.error;
            e << p.bar.value_or(0);
            extend(p);
        }
        QCPGraph* g = plot.addGraph();
        g->setName(s.fields.empty() ? kindName(s.kind, language) : kindName(s.kind, language) + ", " + q(s.fields));
        g->setData(x, y, true);
        g->setPen(QPen(style.colour, 1.2 * unit, variantLine(style.line, s.variant)));
        g->setScatterStyle(QCPScatterStyle(style.shape, QPen(style.colour, 1.2 * unit),
                                           style.filled ? QBrush(style.colour) : QBrush(Qt::white), 6 * unit));
        auto* bars = new QCPErrorBars(plot.xAxis, plot.yAxis);
        bars->setDataPlottable(g);
        bars->setData(e);
        bars->setPen(QPen(style.colour, unit));
        bars->setWhiskerWidth(5 * unit);
        bars->removeFromLegend();
    }
    // The last legend entry names the bars.
    auto* key = new QCPErrorBars(plot.xAxis, plot.yAxis);
    key->setName(labels.bars);
    key->setPen(QPen(Qt::black, unit));
    key->setWhiskerWidth(5 * unit);

    std::sort(ticks.begin(), ticks.end());
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (double t : ticks)
        ticker->addTick(t, QString::number(t));
    plot.xAxis->setTicker(ticks.isEmpty() ? QSharedPointer<QCPAxisTicker>::create() : ticker);
    if (ticks.isEmpty()) {
        xLow = 0;
        xHigh = 90;
    }
    const double xMargin = std::max(5.0, (xHigh - xLow) * 0.08);
    const double yMargin = std::max(1.0, (yHigh - yLow) * 0.08);
    plot.xAxis->setRange(xLow - xMargin, xHigh + xMargin);
    plot.yAxis->setRange(yLow - yMargin, yHigh + yMargin);
    auto* zero = new QCPItemStraightLine(&plot);
    zero->point1->setCoords(0, 0);
    zero->point2->setCoords(1, 0);
    zero->setPen(QPen(QColor(150, 150, 150), 0.6 * unit, Qt::DotLine));
    plot.legend->setWrap(legendColumns(*plot.legend, font, plot.width() - 2 * font.pixelSize()));
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);  // the entries rearranged to the wrap
    plot.replot();
}

namespace {

struct Page {
    int width, height;  // points
};

Page pageOf(const PrintSize& size)
{
    return {int(std::lround(size.widthMm / 25.4 * 72)), int(std::lround(size.heightMm / 25.4 * 72))};
}

// Qt's SVG writer puts each run of one script (Han, kana, Latin) into a <text> of its own; a label's
// consecutive runs, with the same baseline and style, become one element again, so that a label
// can be edited as one in a drawing program. The viewer lays out the joined text in the same font.
QString joinTextRuns(QString svg)
{
    static const QRegularExpression runs(
        QStringLiteral("(<text ([^>]*?) x=\"[^\"]*\" y=\"([^\"]*)\"([^>]*)>)([^<]*)</text>\\s*<text \\2 x=\"[^\"]*\" "
                       "y=\"\\3\"\\4>([^<]*)</text>"));
    for (;;) {
        const QString joined = QString(svg).replace(runs, QStringLiteral("\\1\\5\\6</text>"));
        if (joined == svg)
            return svg;
        svg = joined;
    }
}

void drawForPrint(QCustomPlot& plot, const FigureData& data, Language language, const PrintSize& size)
{
    const Page page = pageOf(size);
    plot.resize(page.width, page.height);
    drawFigure(plot, data, printFont(size.fontPoints), language);
}

}  // namespace

QByteArray figurePng(const FigureData& data, Language language, const PrintSize& size)
{
    QCustomPlot plot;
    drawForPrint(plot, data, language, size);
    const Page page = pageOf(size);
    QImage image = plot.toPixmap(page.width, page.height, size.dpi / 72.0).toImage();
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

QByteArray figureSvg(const FigureData& data, Language language, const PrintSize& size)
{
    QCustomPlot plot;
    drawForPrint(plot, data, language, size);
    const Page page = pageOf(size);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(72);
    generator.setSize(QSize(page.width, page.height));
    generator.setViewBox(QRect(0, 0, page.width, page.height));
    generator.setTitle(labelsOf(language, data.bars).y);
    QCPPainter painter(&generator);
    plot.toPainter(&painter, page.width, page.height);
    painter.end();
    return joinTextRuns(QString::fromUtf8(bytes)).toUtf8();
}

QByteArray figurePdf(const FigureData& data, Language language, const PrintSize& size)
{
    QCustomPlot plot;
    drawForPrint(plot, data, language, size);
    const Page page = pageOf(size);
    // QCustomPlot writes its PDF to a file of its own; the bytes are then saved as every file is.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("figure.pdf"));
    if (!folder.isValid() || !plot.savePdf(path, page.width, page.height, QCP::epNoCosmetic, QStringLiteral("yabane"),
                                           labelsOf(language, data.bars).y))
        throw Error({"図を PDF にできません", "cannot make the figure a PDF"});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error({"図を PDF にできません", "cannot make the figure a PDF"});
    return file.readAll();
}

}  // namespace yabane
