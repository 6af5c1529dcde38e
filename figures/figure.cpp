#include "figures/figure.h"

#include <cmath>
#include <map>
#include <set>
#include <qcustomplot.h>

#include "base/error.h"
#include "figures/print.h"
#include "figures/psychometric_figure.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

// Colour and shape hold for every series of a kind; filled and line are what variant 0 gets, and
// later variants depart from them in drawFigure.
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

// Where a figure shows several methods, each has its own colour and marker (Okabe and Ito's
// palette again, a shape each), by its place in the methods' vocabulary, and the kinds are told
// apart by the fill and the line. Adjustment's is a circle (not a disc, which ignores the fill) so
// that the kinds' fills show.
KindStyle methodStyle(Method method)
{
    static const std::pair<QColor, QCPScatterStyle::ScatterShape> styles[] = {
        {QColor(0x00, 0x72, 0xB2), QCPScatterStyle::ssCircle},   {QColor(0xD5, 0x5E, 0x00), QCPScatterStyle::ssSquare},
        {QColor(0x00, 0x9E, 0x73), QCPScatterStyle::ssTriangle}, {QColor(0xCC, 0x79, 0xA7), QCPScatterStyle::ssDiamond},
        {QColor(0x56, 0xB4, 0xE9), QCPScatterStyle::ssTriangleInverted},
        {QColor(0xE6, 0x9F, 0x00), QCPScatterStyle::ssCrossSquare},
        {QColor(0xF0, 0xE4, 0x42), QCPScatterStyle::ssPlusCircle},
        {QColor(0x00, 0x00, 0x00), QCPScatterStyle::ssStar},
    };
    const auto& [colour, shape] = styles[static_cast<std::size_t>(method) % std::size(styles)];
    return {colour, shape, true, Qt::SolidLine};
}

// Variants 1 to 4 take the listed dashes in order and variant 5 starts again, since (5 - 1) % 4 is
// 0. A variant must not be negative, or the index would fall before the array.
Qt::PenStyle variantLine(Qt::PenStyle kindLine, int variant)
{
    static const Qt::PenStyle others[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    return variant == 0 ? kindLine : others[(variant - 1) % 4];
}

QString q(std::string_view s)
{
    // A string_view need not end in a null byte, so the length is passed along.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString kindName(int kind, Language language)
{
    const auto* words = choiceWords(kFigureKindTable, kind);
    // A kind the table lacks is shown by its number.
    if (!words)
        return QString::number(kind);
    if (language == Language::Japanese)
        return q(words->japanese);
    QString name = q(words->english);
    // The first letter is changed in place, so the English word must not be empty.
    name[0] = name[0].toUpper();
    return name;
}

// "内向図形（恒常法）, fin-length 40", "Inward (constant stimuli), fin-length 40".
QString seriesName(const FigureSeries& s, Language language)
{
    QString name = kindName(s.kind, language);
    // Other methods are left unnamed: such a series shows its kind, followed by its fields if it
    // has any.
    if (isForcedChoice(s.method)) {
        const std::string words = methodWords(s.method).in(language);
        name += language == Language::Japanese ? QStringLiteral("（%1）").arg(q(words))
                                               : QStringLiteral(" (%1)").arg(q(words));
    }
    return s.fields.empty() ? name : name + ", " + q(s.fields);
}

struct Labels {
    QString x, y, note, bars;
};

// The note's formula in numbers: a PSE of 110 for a main line of 100 is an illusion of 10 %. The
// kind of error bar affects the bars text alone.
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
        // The test for an empty line lets a single word wider than the width stand on a line of
        // its own instead of pushing out an empty line before it. Text without spaces is therefore
        // never broken.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            out += (out.isEmpty() ? "" : "\n") + line;
            line = word;
        } else {
            line = longer;
        }
    }
    return out + (out.isEmpty() ? "" : "\n") + line;
}

// The shared layout, with wider legend icons for the dashes and the note in a third row.
double layOut(QCustomPlot& plot, const QFont& font, const QString& note)
{
    // resetPlot fills rows 0 and 1 with the axes and the legend, which leaves row 2 for the note.
    // The font must be sized in pixels, because the icon size and the wrapping width are computed
    // from pixelSize().
    const double unit = resetPlot(plot, font);
    plot.legend->setIconSize(QSize(int(std::lround(font.pixelSize() * 2.2)), font.pixelSize()));
    auto* text = new QCPTextElement(&plot, wrapped(note, font, plot.width() - 2 * font.pixelSize()), font);
    plot.plotLayout()->addElement(2, 0, text);
    // The row must exist before its stretch can be set. The tiny factor leaves nearly all the
    // spare height to the axis rectangle in row 0.
    plot.plotLayout()->setRowStretchFactor(2, 0.001);
    plot.plotLayout()->setRowSpacing(0);
    return unit;
}

}  // namespace

// Series that share an angle are set apart side by side (dodged) so that neither hides the
// other's point or bar, each by a step of at most 2° (and half an angle's gap shared among them);
// the participants' points go with their series, and the note says so.
double dodgeStep(const FigureData& data)
{
    std::map<double, int> sharing;
    for (const auto& s : data.series)
        for (const auto& p : s.points)
            ++sharing[p.angle];
    double spacing = INFINITY;
    for (auto a = sharing.begin(); a != sharing.end() && std::next(a) != sharing.end(); ++a)
        spacing = std::min(spacing, std::next(a)->first - a->first);
    const bool dodged = std::any_of(sharing.begin(), sharing.end(), [](const auto& a) { return a.second > 1; });
    return dodged ? std::min(2.0, (std::isfinite(spacing) ? spacing : 10.0) * 0.5 / double(data.series.size())) : 0;
}

void drawFigure(QCustomPlot& plot, const FigureData& data, const QFont& font, Language language)
{
    const Labels labels = labelsOf(language, data.bars);
    const double step = dodgeStep(data);
    const double widest = step * double(data.series.size() - 1) / 2;
    const QString dodge =
        step <= 0 ? QString()
        : language == Language::Japanese
            ? QString::fromUtf8("。同じ角度の系列は見分けられるよう最大 ±%1° ずらした").arg(widest, 0, 'f', 1)
            : QStringLiteral("; series at one angle are set apart by up to ±%1° to be seen").arg(widest, 0, 'f', 1);
    const double unit = layOut(plot, font, labels.note + dodge);  // pens and markers grow with the text
    plot.xAxis->setLabel(labels.x);
    plot.yAxis->setLabel(labels.y);

    double xLow = INFINITY, xHigh = -INFINITY, yLow = 0, yHigh = 0;
    QVector<double> ticks;
    // A bar widens the axis by at most 50 percentage points beyond its point: a fit's bootstrap
    // interval can be absurdly wide, and would flatten every point; such a bar runs off the plot.
    const auto extend = [&](const FigurePoint& p) {
        xLow = std::min(xLow, p.angle);
        xHigh = std::max(xHigh, p.angle);
        const double low = p.interval ? p.interval->low : p.error - p.bar.value_or(0);
        const double high = p.interval ? p.interval->high : p.error + p.bar.value_or(0);
        yLow = std::min(yLow, std::max(low, p.error - 50));
        yHigh = std::max(yHigh, std::min(high, p.error + 50));
        if (!ticks.contains(p.angle))
            ticks << p.angle;
    };
    // The ticks stay at the angles. Each series' shift, and the participants' points of the series with it.
    const auto same = [](const FigureSeries& a, const FigureSeries& b) {
        return a.kind == b.kind && a.method == b.method && a.fields == b.fields;
    };
    const auto shiftOf = [&](const FigureSeries& s) {
        for (std::size_t i = 0; i < data.series.size(); ++i)
            if (same(data.series[i], s))
                return step * (double(i) - double(data.series.size() - 1) / 2);
        return 0.0;
    };
    std::set<Method> methods;
    for (const auto& s : data.series)
        methods.insert(s.method);
    const bool byMethod = methods.size() > 1;
    // The kind's style, or, among several methods, the method's with the kind's fill and line.
    const auto styleFor = [&](const FigureSeries& s) {
        if (!byMethod)
            return styleOf(s.kind);
        KindStyle style = methodStyle(s.method);
        style.filled = styleOf(s.kind).filled;
        style.line = styleOf(s.kind).line;
        return style;
    };
    bool intervals = false;
    for (const auto& s : data.background) {
        QColor colour = styleFor(s).colour;
        colour.setAlpha(90);
        const double shift = shiftOf(s);
        QVector<double> x, y;
        for (const auto& p : s.points) {
            x << p.angle + shift;
            y << p.error;
            extend(p);
        }
        QCPGraph* g = plot.addGraph();
        g->setData(x, y, true);
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, colour, colour, 3 * unit));
        g->removeFromLegend();
    }
    // The bars on a layer of their own above the points, so that a short bar is not hidden under
    // its marker.
    if (!plot.layer(QStringLiteral("bars")))
        plot.addLayer(QStringLiteral("bars"), plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    for (std::size_t i = 0; i < data.series.size(); ++i) {
        const FigureSeries& s = data.series[i];
        const KindStyle style = styleFor(s);
        const double shift = shiftOf(s);
        QVector<double> x, y, below, above;
        for (const auto& p : s.points) {
            x << p.angle + shift;
            y << p.error;
            below << (p.interval ? p.error - p.interval->low : p.bar.value_or(0));
            above << (p.interval ? p.interval->high - p.error : p.bar.value_or(0));
            intervals = intervals || p.interval.has_value();
            extend(p);
        }
        QCPGraph* g = plot.addGraph();
        g->setName(seriesName(s, language));
        g->setData(x, y, true);
        // A kind's second series (another field's value; another method where the methods have
        // no style of their own) has the other fill and line: among several methods, counted
        // within the kind's series of the method.
        int variant = s.variant;
        if (byMethod) {
            variant = 0;
            for (std::size_t j = 0; j < i; ++j)
                variant += data.series[j].kind == s.kind && data.series[j].method == s.method;
        }
        g->setPen(QPen(style.colour, 1.2 * unit, variantLine(style.line, variant)));
        const bool filled = variant % 2 ? !style.filled : style.filled;
        g->setScatterStyle(QCPScatterStyle(style.shape, QPen(style.colour, 1.2 * unit),
                                           filled ? QBrush(style.colour) : QBrush(Qt::white), 6 * unit));
        auto* bars = new QCPErrorBars(plot.xAxis, plot.yAxis);
        bars->setLayer(QStringLiteral("bars"));
        bars->setDataPlottable(g);
        bars->setData(below, above);
        bars->setPen(QPen(style.colour, unit));
        bars->setWhiskerWidth(5 * unit);
        bars->removeFromLegend();
    }
    // The last legend entry names the bars.
    auto* key = new QCPErrorBars(plot.xAxis, plot.yAxis);
    key->setName(intervals ? labels.bars + (language == Language::Japanese
                                                ? QString::fromUtf8("（恒常法の PSE は 95 % ブートストラップ区間、"
                                                                    "階段法と QUEST の推定値は誤差棒なし）")
                                                : QStringLiteral(" (constant-stimuli PSEs: 95 % bootstrap interval; "
                                                                 "staircase and QUEST estimates: none)"))
                           : labels.bars);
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
    fitLegend(plot, font);
    plot.replot();
}

namespace {

// Draws the content at its print size; returns the title its SVG and PDF carry.
QString drawnForPrint(QCustomPlot& plot, const FigureContent& content, Language language, const PrintSize& size)
{
    sizeForPrint(plot, size);
    const QFont font = printFont(size.fontPoints);
    const bool japanese = language == Language::Japanese;
    if (const auto* data = std::get_if<FigureData>(&content)) {
        drawFigure(plot, *data, font, language);
        return labelsOf(language, data->bars).y;
    }
    if (const auto* psychometric = std::get_if<PsychometricFigure>(&content)) {
        drawPsychometric(plot, *psychometric, font, language);
        return japanese ? QStringLiteral("心理測定関数") : QStringLiteral("Psychometric function");
    }
    // The last alternative is fetched with std::get, which throws if the variant holds something
    // else.
    drawTracks(plot, std::get<TrackFigure>(content), font, language);
    return japanese ? QStringLiteral("階段法の系列") : QStringLiteral("Staircase tracks");
}

}  // namespace

QByteArray figurePng(const FigureContent& content, Language language, const PrintSize& size)
{
    // QCustomPlot is a widget, so even this plot that is never shown needs a running QApplication
    // and its thread.
    QCustomPlot plot;
    drawnForPrint(plot, content, language, size);
    return plotPng(plot, size);
}

QByteArray figureSvg(const FigureContent& content, Language language, const PrintSize& size)
{
    QCustomPlot plot;
    const QString title = drawnForPrint(plot, content, language, size);
    return plotSvg(plot, size, title);
}

QByteArray figurePdf(const FigureContent& content, Language language, const PrintSize& size)
{
    QCustomPlot plot;
    const QString title = drawnForPrint(plot, content, language, size);
    return plotPdf(plot, size, title);
}

}  // namespace yabane
