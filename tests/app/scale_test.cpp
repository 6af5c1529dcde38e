// Run once per display scale (QT_SCALE_FACTOR set by the test's environment).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QTest>

#include "app/event_boundary.h"
#include "app/image_view.h"
#include "app/main_window.h"
#include "app/participant_view.h"
#include "designed_controls.h"

namespace {

struct Reporter : ErrorReporter {
    void showError(QWidget*, const QString&, const QString&, const QString&) override {}
};

// The picture's 400 x 400 device pixels in the window's grab equal the canvas, byte for byte, and
// the control's device pixels around it carry none of the picture.
void expectShownExactly(TForm1& form, ImageView* view, const yabane::Canvas& canvas)
{
    const QImage grab = form.grab().toImage().convertToFormat(QImage::Format_RGB888);
    const qreal ratio = form.devicePixelRatioF();
    ASSERT_EQ(grab.width(), qRound(form.width() * ratio));
    const QPoint corner = view->mapTo(&form, QPoint(0, 0)) * ratio;
    const QPoint at = corner + view->pictureOffset();
    int wrong = 0;
    for (int y = 0; y < yabane::Canvas::kHeight; ++y)
        for (int x = 0; x < yabane::Canvas::kWidth; ++x) {
            const QRgb shown = grab.pixel(at.x() + x, at.y() + y);
            const yabane::Rgb expected = canvas.pixel(x, y);
            if (qRed(shown) != expected.red || qGreen(shown) != expected.green || qBlue(shown) != expected.blue)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0) << "at scale " << ratio;
}

TEST(Scale, TheImagesOnScreenAreTheCanvasesPixelForPixel)
{
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    form.create();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const qreal ratio = form.devicePixelRatioF();
    EXPECT_DOUBLE_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    expectShownExactly(form, designed<ImageView>(form, "Image1"), form.testImage());
    expectShownExactly(form, designed<ImageView>(form, "Image2"), form.comparisonImage());
    if (ratio == 1) {
        EXPECT_EQ(designed<ImageView>(form, "Image1")->geometry(), QRect(88, 8, 400, 400));
        EXPECT_EQ(designed<ImageView>(form, "Image1")->pictureOffset(), QPoint(0, 0));
    } else {
        EXPECT_EQ(designed<ImageView>(form, "Image1")->pictureOffset(),
                  QPoint((qRound(400 * ratio) - 400) / 2, (qRound(400 * ratio) - 400) / 2));
    }
}

bool sameColour(QRgb shown, const yabane::Rgb& expected)
{
    return qRed(shown) == expected.red && qGreen(shown) == expected.green && qBlue(shown) == expected.blue;
}

// The pixels of the view's grab that are not what they should be: the canvases byte for byte at
// their places, the surround everywhere else.
int wrongPixels(const QImage& grab, const TForm1& form, const QRect& test, const QRect& comparison, QRgb surround)
{
    int wrong = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x) {
            const QPoint p(x, y);
            const QRgb shown = grab.pixel(p);
            if (test.contains(p))
                wrong += !sameColour(shown, form.testImage().pixel(x - test.x(), y - test.y()));
            else if (comparison.contains(p))
                wrong += !sameColour(shown, form.comparisonImage().pixel(x - comparison.x(), y - comparison.y()));
            else
                wrong += shown != surround;
        }
    return wrong;
}

// A host of one trial of the given layout, shown after the instructions, with nothing recorded.
struct OneTrial : yabane::StudyHost {
    explicit OneTrial(yabane::TrialLayout l = {}) : layout(l) {}
    std::optional<yabane::TrialLayout> presentNext() override { return layout; }
    bool planned() const override { return false; }
    yabane::PlanCount progress() const override { return {}; }
    void step(int, int) override {}
    bool record() override { return false; }
    bool answer(bool) override { return false; }
    void shown(double) override {}
    void paused(double) override {}
    void answered(const yabane::ParticipantAnswers&) override {}
    void declined() override {}
    void leftTrial() override {}
    void returned(double) override {}
    yabane::TrialLayout layout;
};

void showTheTrial(yabane::StudyEngine& engine)
{
    engine.open({});
    engine.press(yabane::StudyKey::Space, false);
}

// The participant's view: both canvases at their places, byte for byte, 24 device pixels apart,
// centred; every other pixel the chosen grey.
TEST(Scale, TheParticipantsViewShowsTheCanvasesPixelForPixel)
{
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    form.create();
    designed<SpinEdit>(form, "SpinEdit1")->stepBy(7);
    OneTrial host;
    yabane::StudyEngine engine(host, [] { return 0.0; });
    ParticipantView view(form.testImage(), form.comparisonImage(), engine);
    view.setSurround(QColor(128, 128, 128));
    view.present(QGuiApplication::primaryScreen());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    showTheTrial(engine);
    QTRY_VERIFY(!view.blank());

    const QImage grab = view.grab().toImage().convertToFormat(QImage::Format_RGB888);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() * view.devicePixelRatioF();
    ASSERT_EQ(grab.size(), screen);
    const QPoint at = view.pictureOffset();
    EXPECT_EQ(at, QPoint((screen.width() - 824) / 2, (screen.height() - 400) / 2));
    const QRect test(at, QSize(400, 400)), comparison(at + QPoint(424, 0), QSize(400, 400));
    EXPECT_EQ(wrongPixels(grab, form, test, comparison, qRgb(128, 128, 128)), 0)
        << "at scale " << view.devicePixelRatioF();
}

// With the default surround, a moved pair with the comparison on the left: every pixel that is not
// a figure's own is white, so no edge of a canvas can be found; the figures are where the trial
// puts them, pixel for pixel.
TEST(Scale, TheDefaultSurroundHidesTheCanvasesEdges)
{
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    form.create();
    OneTrial host({.comparisonLeft = true, .offsetX = -17, .offsetY = 9, .adjustHeight = true});
    yabane::StudyEngine engine(host, [] { return 0.0; });
    ParticipantView view(form.testImage(), form.comparisonImage(), engine);
    view.present(QGuiApplication::primaryScreen());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    showTheTrial(engine);
    QTRY_VERIFY(!view.blank());

    const QImage grab = view.grab().toImage().convertToFormat(QImage::Format_RGB888);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() * view.devicePixelRatioF();
    const QPoint centred((screen.width() - 824) / 2, (screen.height() - 400) / 2);
    EXPECT_EQ(view.comparisonOffset(), centred + QPoint(-17, 9));
    EXPECT_EQ(view.pictureOffset(), centred + QPoint(424 - 17, 9));
    const QRect test(view.pictureOffset(), QSize(400, 400)), comparison(view.comparisonOffset(), QSize(400, 400));
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(wrongPixels(grab, form, test, comparison, white), 0) << "at scale " << view.devicePixelRatioF();
    int ink = 0;
    for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x)
            ink += grab.pixel(x, y) != white;
    // The only pixels that are not white are the figures': none on the canvases' borders.
    int border = 0;
    for (const QRect& r : {test, comparison})
        for (int i = 0; i < 400; ++i)
            border += (grab.pixel(r.left() + i, r.top()) != white) + (grab.pixel(r.left() + i, r.bottom()) != white) +
                      (grab.pixel(r.left(), r.top() + i) != white) + (grab.pixel(r.right(), r.top() + i) != white);
    EXPECT_EQ(border, 0);
    EXPECT_GT(ink, 0);
}

// The rows and columns of the grab's pixels that are not white within a band of rows.
QRect inkIn(const QImage& grab, int fromRow, int toRow)
{
    QRect ink;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < grab.width(); ++x)
            if (grab.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The question and a screen's words are written at the same size in device pixels whatever the
// scale (a 1080-pixel-high screen: 24 and 36 pixels), as the browser writes them.
TEST(Scale, TheViewsWordsAreTheSameSizeInDevicePixelsAtEveryScale)
{
    Reporter reporter;
    EventBoundary boundary(reporter);
    TForm1 form(boundary);
    form.create();
    OneTrial host({.choice = true});
    yabane::StudyEngine engine(host, [] { return 0.0; });
    ParticipantView view(form.testImage(), form.comparisonImage(), engine);
    view.present(QGuiApplication::primaryScreen());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.textSizes(), (yabane::ScreenTextSizes{36, 24}));
    EXPECT_NEAR(QFontInfo(view.textFont(24)).pixelSize() * view.devicePixelRatioF(), 24, 1);
    showTheTrial(engine);
    QTRY_VERIFY(engine.awaitingAnswer());
    const QImage grab = view.grab().toImage().convertToFormat(QImage::Format_RGB888);
    const QRect question = inkIn(grab, grab.height() * 7 / 8, grab.height());
    // "どちらが長く見えますか？　← 左　　→ 右" in IPAPGothic at 24 pixels: its ink 21 to 24 rows
    // high as the scale's rasterising rounds it, as in the browser (web/test/checks.test.mjs).
    EXPECT_NEAR(question.height(), 22.5, 1.5) << "at scale " << view.devicePixelRatioF();
    EXPECT_EQ(question.top() >= grab.height() * 7 / 8, true);
}

}  // namespace
