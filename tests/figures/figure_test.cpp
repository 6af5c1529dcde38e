#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include "figures/figure.h"
#include "support/four_participants.h"

namespace yabane {
namespace {

using four_participants::condition;
using four_participants::trial;

FigureData twoKinds(ErrorBars bars = ErrorBars::StandardError)
{
    const auto participants = summarizeParticipants(four_participants::trials());
    return groupFigure(summarizeGroup(participants), participants, bars);
}

QCPGraph* graphNamed(QCustomPlot& plot, const QString& name)
{
    for (int i = 0; i < plot.graphCount(); ++i)
        if (plot.graph(i)->name() == name)
            return plot.graph(i);
    return nullptr;
}

// The outward kind is vermillion with open squares on a dashed line, with or without the inward
// kind beside it.
TEST(Figure, AKindKeepsItsColourAndMarkerWhateverElseIsPresent)
{
    std::vector<Trial> outwardOnly;
    for (const auto& t : four_participants::trials())
        if (t.condition.figureKind == fkOutward)
            outwardOnly.push_back(t);
    for (const auto& trials : {four_participants::trials(), outwardOnly}) {
        QCustomPlot plot;
        drawFigure(plot, pooledFigure(summarize(trials), ErrorBars::StandardError), printFont(10), Language::Japanese);
        QCPGraph* outward = graphNamed(plot, QString::fromUtf8("外向図形"));
        ASSERT_TRUE(outward);
        EXPECT_EQ(outward->pen().color(), QColor(0xD5, 0x5E, 0x00));
        EXPECT_EQ(outward->pen().style(), Qt::DashLine);
        EXPECT_EQ(outward->scatterStyle().shape(), QCPScatterStyle::ssSquare);
        EXPECT_EQ(outward->scatterStyle().brush().color(), QColor(Qt::white));
    }
}

// A forced choice's series is its kind's, with its method named in the figure's language.
TEST(Figure, AForcedChoiceSeriesNamesItsMethod)
{
    FigureData data;
    data.series = {FigureSeries{fkInward, Method::Adjustment, "", 0, {{30, 5, 1, std::nullopt}}},
                   FigureSeries{fkInward, Method::Staircase, "fin-length 40", 1, {{30, 6, std::nullopt, std::nullopt}}}};
    for (const auto& [language, name] : {std::pair{Language::Japanese, "内向図形（階段法）, fin-length 40"},
                                         std::pair{Language::English, "Inward (staircase), fin-length 40"}}) {
        QCustomPlot plot;
        drawFigure(plot, data, printFont(10), language);
        QCPGraph* staircase = graphNamed(plot, QString::fromUtf8(name));
        ASSERT_TRUE(staircase) << name;
        // Among several methods, the staircase's own colour and marker.
        EXPECT_EQ(staircase->pen().color(), QColor(0x00, 0x9E, 0x73));
        EXPECT_EQ(staircase->scatterStyle().shape(), QCPScatterStyle::ssTriangle);
        EXPECT_TRUE(graphNamed(plot, language == Language::Japanese ? QString::fromUtf8("内向図形") : "Inward"));
    }
}

// Two series at one angle stand side by side with the tick at the angle, each participant's points
// beside their series', and the note says how far; two methods have each their own colour and
// marker; a constant-stimuli PSE carries its bootstrap interval, as the legend says; the bars lie
// above the points.
TEST(Figure, SeriesThatShareAnAngleAreSetApartAndIntervalsAreDrawnAsTheyAre)
{
    FigureData data;
    data.series = {FigureSeries{fkInward, Method::Adjustment, "", 0, {{30, 5, 1, std::nullopt}}},
                   FigureSeries{fkInward, Method::Constant, "", 1, {{30, 6, std::nullopt, Interval{2, 11}}}}};
    data.background = {FigureSeries{fkInward, Method::Constant, "", 0, {{30, 7, std::nullopt, std::nullopt}}}};
    QCustomPlot plot;
    drawFigure(plot, data, printFont(10), Language::English);
    QCPGraph* adjusted = graphNamed(plot, "Inward");
    QCPGraph* chosen = graphNamed(plot, "Inward (constant stimuli)");
    ASSERT_TRUE(adjusted && chosen);
    const double left = adjusted->data()->begin()->key, right = chosen->data()->begin()->key;
    EXPECT_LT(left, 30);
    EXPECT_GT(right, 30);
    EXPECT_DOUBLE_EQ(left + right, 60);
    EXPECT_EQ(plot.xAxis->tickVector(), QVector<double>{30});
    EXPECT_NE(adjusted->pen().color(), chosen->pen().color());
    EXPECT_NE(adjusted->scatterStyle().shape(), chosen->scatterStyle().shape());
    // The participant's constant-stimuli point stands where its series' does.
    bool beside = false;
    for (int i = 0; i < plot.graphCount(); ++i)
        if (!plot.graph(i)->data()->isEmpty() && plot.graph(i)->data()->begin()->value == 7)
            beside = plot.graph(i)->data()->begin()->key == right;
    EXPECT_TRUE(beside);
    bool said = false;
    for (int i = 0; i < plot.plotLayout()->elementCount(); ++i)
        if (auto* text = qobject_cast<QCPTextElement*>(plot.plotLayout()->elementAt(i)))
            said = said || text->text().contains(QStringLiteral("set apart by up to ±%1°").arg(right - 30, 0, 'f', 1));
    EXPECT_TRUE(said);
    std::vector<QCPErrorBars*> bars;
    for (int i = 0; i < plot.plottableCount(); ++i)
        if (auto* b = qobject_cast<QCPErrorBars*>(plot.plottable(i)); b && b->dataPlottable() == chosen)
            bars.push_back(b);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_DOUBLE_EQ(bars[0]->data()->at(0).errorMinus, 4);  // 6 - 2
    EXPECT_DOUBLE_EQ(bars[0]->data()->at(0).errorPlus, 5);   // 11 - 6
    EXPECT_GT(bars[0]->layer()->index(), chosen->layer()->index());
    bool noted = false;
    for (int i = 0; i < plot.legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
            noted = noted || item->plottable()->name().contains("bootstrap interval");
    EXPECT_TRUE(noted);
}

TEST(Figure, TheLegendStandsOutsideThePlotAndNamesTheBars)
{
    for (const auto& [bars, language, name] :
         {std::tuple{ErrorBars::StandardError, Language::Japanese, "誤差棒: ± 1 SE"},
          std::tuple{ErrorBars::Interval95, Language::Japanese, "誤差棒: 95 % 信頼区間"},
          std::tuple{ErrorBars::Interval95, Language::English, "Error bars: 95 % CI"}}) {
        QCustomPlot plot;
        plot.resize(454, 283);
        drawFigure(plot, twoKinds(bars), printFont(10), language);
        plot.replot();
        EXPECT_FALSE(plot.legend->outerRect().intersects(plot.axisRect()->rect()));
        QCPPlottableLegendItem* item = nullptr;  // the last entry; empty cells may follow it
        for (int i = 0; i < plot.legend->itemCount(); ++i)
            if (auto* entry = qobject_cast<QCPPlottableLegendItem*>(plot.legend->item(i)))
                item = entry;
        ASSERT_TRUE(item);
        EXPECT_EQ(item->plottable()->name(), QString::fromUtf8(name));
    }
}

// The four participants' data: means from -9.67 to 11.08 %, bars and participants' points from
// -12.4 to 15.5 %; angles 15 to 60.
TEST(Figure, TheAxesSpanTheDataWithAMarginAndIncludeZero)
{
    QCustomPlot plot;
    drawFigure(plot, twoKinds(), printFont(10), Language::Japanese);
    EXPECT_LT(plot.xAxis->range().lower, 15);
    EXPECT_GT(plot.xAxis->range().lower, 0);
    EXPECT_GT(plot.xAxis->range().upper, 60);
    EXPECT_LT(plot.xAxis->range().upper, 75);
    for (int i = 0; i < plot.graphCount(); ++i)
        for (auto p = plot.graph(i)->data()->begin(); p != plot.graph(i)->data()->end(); ++p) {
            EXPECT_TRUE(plot.yAxis->range().contains(p->value));
        }

    std::vector<Trial> above;
    for (std::int32_t pse : {160, 162})
        above.push_back(trial("A", condition(fkOutward, 30), csSmaller, pse));
    drawFigure(plot, pooledFigure(summarize(above), ErrorBars::StandardError), printFont(10), Language::Japanese);
    EXPECT_LT(plot.yAxis->range().lower, 0);
}

// 80 × 60 mm at 8 pt, a journal's single column: the legend wraps to rows and the note to lines,
// so that no entry is cut.
TEST(Figure, ANarrowFigureWrapsItsLegendAndNoteWhole)
{
    QCustomPlot plot;
    plot.resize(227, 170);
    drawFigure(plot, twoKinds(ErrorBars::Interval95), printFont(8), Language::Japanese);
    plot.toPixmap(227, 170);  // lays the plot out at its print size
    EXPECT_LT(plot.legend->wrap(), 3);
    for (int i = 0; i < plot.legend->itemCount(); ++i) {
        QCPAbstractLegendItem* item = plot.legend->item(i);
        if (!item)
            continue;  // the grid's empty cell after the last entry
        EXPECT_GE(item->outerRect().width(), item->minimumOuterSizeHint().width()) << i;
        EXPECT_LE(item->outerRect().right(), 227) << i;
    }
    auto* note = qobject_cast<QCPTextElement*>(plot.plotLayout()->element(2, 0));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().contains('\n'));
    EXPECT_LE(QFontMetrics(note->font()).boundingRect(QRect(), 0, note->text()).width(), 227);
}

TEST(Figure, PngHasThePrintSizeAndSaysItsResolution)
{
    QImage image;
    ASSERT_TRUE(image.loadFromData(figurePng(twoKinds(), Language::Japanese, {80, 50, 300, 8}), "PNG"));
    // 80 mm is 227 points (226.77 rounded), at 300 / 72 pixels a point 946 pixels; 50 mm 142 points.
    EXPECT_EQ(image.width(), 946);
    EXPECT_EQ(image.height(), 592);
    EXPECT_EQ(image.dotsPerMeterX(), 11811);  // 300 / 0.0254
}

TEST(Figure, SvgKeepsEachLabelAsOneTextInTheJapaneseFont)
{
    const QString svg = QString::fromUtf8(figureSvg(twoKinds(), Language::Japanese, {}));
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 454 283\"")));
    for (const char* label : {"錯視量 (%)", "矢羽の角度 (°)", "内向図形", "外向図形", "誤差棒: ± 1 SE"}) {
        const QRegularExpression text(QStringLiteral("<text[^>]*font-family=\"IPAPGothic\"[^>]*>%1</text>")
                                          .arg(QRegularExpression::escape(QString::fromUtf8(label))));
        EXPECT_TRUE(svg.contains(text)) << label;
    }
}

TEST(Figure, PdfIsAPageOfThePrintSize)
{
    const QByteArray pdf = figurePdf(twoKinds(), Language::English, {});
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 454.000000 283.000000]"));
}

// The window redraws its figure on the same plot: no plotting call warns ("A layer exists
// already").
TEST(Figure, DrawingAgainOnThePlotWarnsOfNothing)
{
    static std::vector<QString> warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.push_back(text); });
    FigureData data;
    data.series = {FigureSeries{fkInward, Method::Adjustment, "", 0, {{30, 5, 1, std::nullopt}}}};
    QCustomPlot plot;
    for (int i = 0; i < 3; ++i)
        drawFigure(plot, data, printFont(10), Language::English);
    qInstallMessageHandler(before);
    EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
}

}  // namespace
}  // namespace yabane
