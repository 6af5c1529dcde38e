/*
 * Checks the prose that methodsText writes, in Japanese and in English, from the fields recorded
 * with a set of trials. Each test takes ready-made trials from four_participants, overwrites the
 * fields its sentences depend on, and hands the whole vector to methodsText in one call. One test
 * compares both texts whole; the others look for single sentences, or for words that must not
 * appear. Medians, counts, ranges and ratios in the expected sentences follow from the values set
 * on the trials, so changing a value there means working out the sentence again in both languages.
 */
#include <gtest/gtest.h>

#include "analysis/methods_text.h"
#include "support/four_participants.h"

namespace yabane {
namespace {

// Two participants of the four-participant data, seen in the participant's view of a planned
// session on a known screen, with the comparison on both sides and the pair moved.
std::vector<Trial> fixedSession()
{
    // The counts in the expected text follow from this filter: 2 participants, each with 6
    // conditions (3 fin angles in 2 figure kinds) measured twice, make 24 trials, 12 for each
    // participant.
    std::vector<Trial> out;
    // Counts the kept trials only, since the increment is passed over with the skipped
    // participants. The cycles of side, offset and time below therefore run without gaps over 0 to
    // 23.
    int i = 0;
    for (Trial t : four_participants::trials()) {
        if (t.participant != std::string("P1") && t.participant != std::string("P2"))
            continue;
        // Both starts lie 30 px from the 150 px main line (150 - 120 and 180 - 150), which lets
        // the text give one distance for the ascending and the descending series.
        t.startLength = t.comparisonStart == csLarger ? 180 : 120;
        t.version = "yabane 1.2.0";
        t.screen = "DP-1 2560x1440";
        t.screenDpr = 1.0;
        t.screenHz = 59.951;
        t.screenMm = "597x336";
        t.viewingDistanceMm = 570;
        // Pitch and distance together give the visual angles: 150 px × 0.2331 mm = 34.965 mm,
        // which at 570 mm is about 3.51°. The pitch also agrees with the screen's size, as 2560 ×
        // 0.2331 rounds to 597 mm and 1440 × 0.2331 to 336 mm, so no disagreement is reported for
        // this session.
        t.pixelPitchMm = 0.2331;
        t.plan = "angles.csv";
        t.seed = 12345;
        t.planSha256 = "0f1e2d3c4b5a6978";
        // Odd trials have the comparison on the left: 12 of the 24, hence 12 left and 12 right in
        // the text.
        t.comparisonLeft = i % 2 == 1;
        // Runs through -20, -10, 0, 10, 20, and the line below through -10, 0, 10. The text gives
        // the largest move in each direction, ±20 px and ±10 px.
        t.offsetX = (i % 5) * 10 - 20;
        t.offsetY = (i % 3) * 10 - 10;
        t.blankMs = 500;
        t.breakEvery = 12;
        t.surroundGrey = 255;
        // Of the 24 times five are 4 s, five 5 s and five 6 s, so the 12th and 13th in order are
        // both 6 and the median needs no rounding.
        t.seconds = 4.0 + i % 5;  // 4 to 8 s: median 6
        ++i;
        out.push_back(t);
    }
    return out;
}

// Compares for equality, so a change to any word, number, blank or paragraph break in either
// language fails here, even where the tests below, which search for parts, still pass.
TEST(MethodsText, TheWholeTextOfAFixedSession)
{
    // Two practice trials for each participant, and one voided trial.
    std::vector<Trial> practice;
    // Two practice trials for each of two participants: the text divides them out as 2 per
    // participant, not as 4.
    for (const char* p : {"P1", "P2"})
        for (int i = 0; i < 2; ++i) {
            // Copied into a Trial of its own, because the vector that fixedSession returns is a
            // temporary and a reference to its first element would dangle after this statement.
            Trial t = fixedSession().front();
            t.participant = p;
            t.status = TrialStatus::Practice;
            practice.push_back(t);
        }
    // The second argument tells what the analysis left out: the practice trials and the number of
    // voided ones, here 1. They go in apart from the measured trials, so the text still counts 24
    // trials and 12 per participant while it mentions both exclusions.
    const MethodsText m = methodsText(fixedSession(), {practice, 1, {}, {}});
    // The compiler joins neighbouring literals with nothing between them. A number may thus be
    // split over two lines, but a blank or a line break that belongs to the text has to stand
    // inside one of the literals.
    EXPECT_EQ(
        m.japanese,
        "【装置】刺激は yabane 1.2.0 で作成し、画面 DP-1 2560x1440（デバイスピクセル比 1.00、リフレッシュレート 59."
        "95 Hz、表示域 597 × 336 mm）に表示した。"
        "視距離は 570 mm、画素ピッチは 0.2331 mm であった。\n\n"
        "【刺激】テスト刺激の主線は長さ 150 px（視角 3.51°）、幅 20 px（視角 0.47°）の長方形で、RGB (255, 0, 0) "
        "で塗り、灰色 0（0 が黒、255 が白）、幅 1 px の枠で囲んだ。"
        "矢羽は長さ 50 px（視角 1.17°）、主線に対する角度 15、30、60°、太さ 1 px、灰色 0 "
        "で、図形の種類は内向図形、外向図形であった。"
        "比較刺激は矢羽のない長方形で、内部を灰色 255 で塗り、テスト刺激と同じ枠で囲んだ。"
        "両刺激はそれぞれ 400×400 px の白い領域の中央に描き、2 つの領域を 24 px の間隔で左右に並べた。"
        "比較刺激の左右は試行ごとに変えた（左 12 試行、右 12 試行）。"
        "参加者用の全画面表示では、2 つの領域の対を画面の中央に置き、試行ごとに水平 ±20 px、垂直 ±10 px "
        "以内でずらした（記録された最大のずれ）。"
        "周囲は灰色 255 とした。\n\n"
        "【手続き】調整法を用いた。"
        "参加者は左右の矢印キーで比較刺激の長さを 1 px ずつ（Shift キーとともに押すと 5 px "
        "ずつ）変え、テスト刺激の主線と同じ長さに見えたところで "
        "Enter キーまたは Space キーを押して確定した。"
        "制限時間は設けなかった。"
        "比較刺激は主線より 30 px 短い長さ（上昇系列、12 試行）か長い長さ（下降系列、12 試行）から始めた（同数）。"
        "6 条件を参加者ごとに各 2 回測定した。"
        "試行の順序は計画 angles.csv（シード 12345、SHA-256 の先頭 0f1e2d3c4b5a6978）に従って無作為化した。"
        "本試行の前に練習試行を参加者 1 名あたり 2 試行行った。"
        "各試行の前に周囲だけの画面を 500 ms 示した。"
        "計画の試行（練習を含み、中断して再開したときも通して数える）の 12 試行ごとに休憩を設けた（Space キーで再開）。\n\n"
        "【参加者】参加者は 2 名であった。\n\n"
        "【データ】分析には 24 試行を用いた（実験者が取り消してやり直した 1 試行と練習試行は除いた）。"
        "従属変数は錯視量で、確定時の比較刺激の長さ（主観的等価点、PSE）から主線の長さを引き、主線の長さに対する百分率"
        "で表した（(PSE − 主線の長さ) "
        "÷ 主線の長さ × 100）。"
        "参加者ごと・条件ごとに平均し、群の分析では各参加者の平均を 1 つと数えた。"
        "参加者 1 名あたりの試行は調整法 12 試行であった。調整にかかった時間の中央値は 6.0 秒（範囲 4.0–8.0 秒）であった。");
    // The same facts as in the Japanese, with the numbers rounded alike: the refresh rate 59.951
    // appears as 59.95 and the pixel ratio 1.0 as 1.00. The fins' angles to the main line are
    // degrees of the drawing, while the degrees in brackets are visual angles.
    EXPECT_EQ(m.english, "Apparatus. The stimuli were drawn with yabane 1.2.0 and shown on DP-1 "
                         "2560x1440 (device pixel ratio 1.00, refresh rate 59.95 Hz, display area "
                         "597 × 336 mm). The viewing distance was 570 mm and the pixel pitch 0."
                         "2331 mm.\n\n"
                         "Stimuli. The main line of the test figure was a rectangle 150 px (3."
                         "51°) long and 20 px (0.47°) wide, filled with RGB (255, 0, 0) and framed "
                         "in grey 0 (0 black, 255 white), 1 px wide. The fins were 50 px (1."
                         "17°) long at 15, 30, 60° to the main line, 1 px wide and grey 0;"
                         " the figure kinds were inward and outward. The comparison was a rectangle "
                         "without fins, filled with grey 255 and framed as the test figure."
                         " Each figure was drawn centred in a white field of 400 × 400 px, and the "
                         "two fields stood side by side, 24 px apart. The comparison's side changed "
                         "from trial to trial (left in 12 trials, right in 12). In the participant's "
                         "full-screen view the pair of fields stood at the centre of the screen, "
                         "moved in each trial by up to ±20 px horizontally and ±10 px vertically "
                         "(the largest moves recorded); the surround was grey 255.\n\n"
                         "Procedure. The method of adjustment was used. The participant changed "
                         "the comparison's length with the left and right arrow keys in steps of "
                         "1 px (5 px with Shift), and pressed Enter or Space when it looked as long "
                         "as the main line of the test figure. There was no time limit."
                         " The comparison started 30 px shorter than the main line (ascending series, "
                         "12 trials) or longer (descending series, 12 trials), as many of each."
                         " Each participant was measured twice in each of 6 conditions."
                         " The order of trials was randomised by the plan angles.csv (seed 12345; "
                         "SHA-256 starting 0f1e2d3c4b5a6978). Before the measured trials each "
                         "participant had 2 practice trials. Each trial was preceded by the surround alone for 500 "
                         "ms. A break followed every 12 trials of the plan, counted on across an interrupted and "
                         "resumed session and practice included (Space went on).\n\n"
                         "Participants. There were 2 participants.\n\n"
                         "Data. The analysis used 24 trials (1 trial voided by the experimenter "
                         "and run again and the practice trials left out). The dependent measure "
                         "was the illusion: the comparison's length when confirmed (the point of "
                         "subjective equality, PSE) less the main line's length, in per cent of "
                         "the main line's length ((PSE − length) / length × 100), averaged per participant "
                         "and condition; in the group's analysis each participant's mean counted "
                         "once. Each participant had 12 adjustment trials. An adjustment took a median of 6.0 s "
                         "(range 4.0–8.0 s).");
}

// Trials of the main window, without the viewing geometry, and a file of an earlier version that
// recorded no screen.
// Without moves the sentence on the view runs on to the surround in one sentence.
// One and two repetitions are said as a writer of English says them.
TEST(MethodsText, RepetitionsReadAsEnglish)
{
    // Not const, because the second half of the test thins out the same trials.
    auto trials = four_participants::trials();
    EXPECT_NE(methodsText(trials).english.find("measured twice in each of 6 conditions"), std::string::npos);
    // Each condition is measured once from a shorter and once from a longer start. Dropping the
    // longer starts leaves one trial per participant and condition, which turns "twice" into
    // "once" and keeps the 6 conditions.
    std::erase_if(trials, [](const Trial& t) { return t.comparisonStart != csSmaller; });
    const std::string once = methodsText(trials).english;
    EXPECT_NE(once.find("measured once in each of 6 conditions"), std::string::npos) << once;
    // Searches the whole text, so a count of one written as "1 times" in some other sentence fails
    // as well.
    EXPECT_EQ(once.find("1 times"), std::string::npos);
}

TEST(MethodsText, AViewWithoutMovesNamesItsSurroundInTheSameSentence)
{
    auto trials = fixedSession();
    for (auto& t : trials) {
        // The moves are still recorded, but all of them are zero. That has to read as a pair that
        // stayed at the centre, not as moves of up to ±0 px.
        t.offsetX = t.offsetY = 0;
        // Differs from the 255 that fills the comparison, so the 128 found below can come only
        // from the surround.
        t.surroundGrey = 128;
    }
    const MethodsText m = methodsText(trials);
    // The string searched for runs across the join of the two clauses. A clause about moves left
    // between them, or a full stop there, would break the match.
    EXPECT_NE(m.japanese.find("2 つの領域の対を画面の中央に置き、周囲は灰色 128 とした。"), std::string::npos);
    EXPECT_NE(m.english.find("stood at the centre of the screen; the surround was grey 128."), std::string::npos);
}

TEST(MethodsText, WhatWasNotRecordedIsSaidSo)
{
    // One case of missing geometry: an empty optional stands for a value that was not recorded,
    // and the two strings are the sentences that must then appear.
    struct Row {
        const char* name;
        std::optional<double> distance, pitch;
        const char* japanese;
        const char* english;
    };
    // Either value alone is not enough for a visual angle, so each gap is tried singly and then
    // both together. With both missing the English verb changes from "was" to "were".
    const Row rows[] = {
        {"no distance", std::nullopt, 0.25, "視距離が記録されていないため、視角は示せない。",
         "Visual angles cannot be given because the viewing distance was not recorded."},
        {"no pitch", 570.0, std::nullopt, "画素ピッチが記録されていないため、視角は示せない。",
         "Visual angles cannot be given because the pixel pitch was not recorded."},
        {"neither", std::nullopt, std::nullopt, "視距離と画素ピッチが記録されていないため、視角は示せない。",
         "Visual angles cannot be given because the viewing distance and pixel pitch were not recorded."},
    };
    for (const Row& r : rows) {
        // Names the case in each failure message, since the EXPECT checks let the loop go on to
        // the next row.
        SCOPED_TRACE(r.name);
        std::vector<Trial> trials;
        for (Trial t : four_participants::trials()) {
            // Set on every trial of the case, so that no trial is left to supply the missing
            // value.
            t.viewingDistanceMm = r.distance;
            t.pixelPitchMm = r.pitch;
            t.version = "yabane 1.1.0";
            trials.push_back(t);
        }
        const MethodsText m = methodsText(trials);
        EXPECT_NE(m.japanese.find(r.japanese), std::string::npos) << m.japanese;
        EXPECT_NE(m.english.find(r.english), std::string::npos) << m.english;
        // A visual angle stands in brackets in the Japanese text and ends in "°）". The fins'
        // angles to the main line are followed by a comma instead, so they may stay without
        // matching here.
        EXPECT_EQ(m.japanese.find("°）"), std::string::npos);
        EXPECT_NE(m.japanese.find("画面に表示した（画面の記録はない）。"), std::string::npos);
        // These trials carry no data of the participant's view, and the adjustment is told as made
        // in the entry field of the experimenter's window instead of with the arrow keys.
        EXPECT_NE(m.japanese.find("比較刺激の長さを実験者用ウィンドウの入力欄で 1 px 単位で調整した。"),
                  std::string::npos);
        // All four participants are kept here, unlike in fixedSession; and as no break interval is
        // set on the trials, the text must not speak of breaks.
        EXPECT_NE(m.english.find("There were 4 participants."), std::string::npos);
        EXPECT_EQ(m.english.find("break"), std::string::npos);
    }
}

// Each forced-choice method's rule is told from the rule its trials recorded; a rule that is
// missing is said to be missing, not written with gaps.
TEST(MethodsText, ForcedChoiceRulesAreToldFromTheirTrials)
{
    std::vector<Trial> trials;
    // Adds one forced-choice trial of P1. A duration of 0 stands for a pair that stayed on screen
    // until the answer, as the expected sentences show.
    const auto add = [&](Method method, const char* rule, int duration) {
        Trial t = four_participants::trial("P1", four_participants::condition(fkInward, 30), csSmaller, 150);
        t.version = "yabane 1.3.0";
        t.method = method;
        t.level = 150;
        t.comparisonLonger = true;
        t.rule = rule;
        t.durationMs = duration;
        trials.push_back(t);
    };
    // The only method here with a limited duration. The text has to set it apart from the
    // staircase and QUEST, which it joins in one clause because both waited for the answer.
    add(Method::Constant, "levels=145;150;155 repetitions=10", 500);
    // Each item reappears in the staircase's sentence: the steps in their order, the end after 12
    // reversals or 70 trials, the mean of the last 8 reversals, and the tracks' starts 30 px to
    // either side of the main line.
    add(Method::Staircase, "steps=8;4;2;1 reversals=12 average-last=8 start-offset=30 most-trials=70", 0);
    add(Method::Quest, "", 0);
    // One adjustment trial from each side, next to the forced choices. The text then has to
    // describe both series, and has to define the PSE separately for adjusted and for
    // forced-choice trials.
    for (int start : {csSmaller, csLarger}) {
        Trial t = four_participants::trial("P1", four_participants::condition(fkInward, 15), start, 150);
        t.version = "yabane 1.3.0";
        t.startLength = start == csSmaller ? 120 : 180;
        trials.push_back(t);
    }
    const MethodsText m = methodsText(trials);
    for (const char* sentence :
         {"With constant stimuli the pair was shown for 500 ms, then the surround alone until the answer; with the "
          "staircase and QUEST the pair stayed on screen until the answer.",
          "With constant stimuli the comparison was 145, 150, 155 px long, each 10 times in random order.",
          "starting 30 px shorter and longer than the main line",
          "in steps of 8, 4, 2, 1 px taken in turn after each reversal. A track ended after 12 reversals (or 70 "
          "trials); its estimate was the mean level at its last 8 reversals",
          "The rule of the QUEST trials is not in the results file."})
        EXPECT_NE(m.english.find(sentence), std::string::npos) << sentence << "\n" << m.english;
    for (const char* sentence : {"恒常法では刺激を 500 ms 示したのち周囲だけの画面に替えて答えを待ち、階段法と QUEST "
                                 "では刺激を答えるまで示した。",
                                 "恒常法では比較刺激の長さを 145、150、155 px とし、各 10 回を無作為な順に示した。",
                                 "QUEST の規則は記録ファイルにない。"})
        EXPECT_NE(m.japanese.find(sentence), std::string::npos) << sentence << "\n" << m.japanese;
    // With a single trial in each series the noun must be singular, and the equal numbers still
    // give "as many of each".
    EXPECT_NE(m.english.find("(ascending series, 1 trial) or longer (descending series, 1 trial), as many of each."),
              std::string::npos)
        << m.english;
    EXPECT_NE(m.english.find("(PSE; in the adjustment trials the mean of the comparison's lengths when confirmed, in "
                             "the forced-choice trials the estimate described above)"),
              std::string::npos);
    // Leaving out a sentence or a clause must not leave two blanks in a row anywhere in the text.
    EXPECT_EQ(m.english.find("  "), std::string::npos) << m.english;
}

// One screen seen at two scales is named once with both; a size that the pitch contradicts is
// said; each method's trials per participant, the answer times, pauses and resumed sessions.
TEST(MethodsText, TheScreenOnceAndTheSessionsAsTheyWent)
{
    std::vector<Trial> trials;
    // Adds one trial on the same screen. The time to adjust and the time to answer are separate
    // arguments, because the text reports a median for each, over the trials of its own kind.
    const auto add = [&](const char* participant, const char* session, Method method, double seconds, double rt) {
        Trial t = four_participants::trial(participant, four_participants::condition(fkInward, 30), csSmaller, 150);
        t.version = "yabane 1.4.0";
        t.screen = "HDMI-1 1920x1080";
        // 1920 × 0.2745 = 527.04 and 1080 × 0.2745 = 296.46, which round to 527 × 296. The
        // recorded 508 × 286 is too far off, so the text must give both sizes.
        t.screenMm = "508x286";  // the pitch makes 527 x 296 of 1920 x 1080
        t.pixelPitchMm = 0.2745;
        t.viewingDistanceMm = 570;
        // Read before the trial is pushed, so the first gets 1.0, the second 1.5, and so on in
        // turn. Both ratios have to end up in one mention of the screen.
        t.screenDpr = trials.size() % 2 ? 1.5 : 1.0;
        t.session = session;
        t.method = method;
        t.seconds = seconds;
        // The answer time is stored for forced choices only; the 0 passed with an adjustment goes
        // nowhere and cannot pull down the median of 800 ms.
        if (isForcedChoice(method)) {
            t.level = 150;
            t.comparisonLonger = true;
            t.rtMs = rt;
            t.rule = "levels=150 repetitions=1";
        }
        trials.push_back(t);
    };
    // P1 has 2 adjustments and 1 constant trial, P2 has 1 and 2, so both methods come to a mean of
    // 1.5 with range 1–2. The adjustment times 3, 5 and 9 s have the median 5, and the answer
    // times 400, 800 and 1200 ms the median 800.
    add("P1", "a", Method::Adjustment, 3, 0);
    add("P1", "a", Method::Adjustment, 5, 0);
    add("P1", "b", Method::Constant, 0, 400);  // resumed in a second session
    add("P2", "c", Method::Adjustment, 9, 0);
    add("P2", "c", Method::Constant, 0, 800);
    add("P2", "c", Method::Constant, 0, 1200);
    // Set after the calls because add takes no pause. It falls on P1's second adjustment, whose 5
    // s stay as they are in the median.
    trials[1].pausedSeconds = 12.5;
    const MethodsText m = methodsText(trials);
    for (const char* sentence :
         {"shown on HDMI-1 1920x1080 (device pixel ratios 1.00, 1.50, display area 508 × 286 mm, which does not agree "
          "with the 527 × 296 mm that the pixel pitch of 0.2745 mm makes).",
          "Each participant had a mean of 1.5 adjustment trials (range 1–2) and a mean of 1.5 constant stimuli trials "
          "(range 1–2).",
          "An adjustment took a median of 5.0 s (range 3.0–9.0 s).",
          "A forced choice was answered in a median of 800 ms (range 400–1200 ms).",
          "The participant paused in 1 trial (12.5 s in all) and went on with the same trial.",
          "1 participant took part in more than one session (a session stopped and resumed later)."})
        EXPECT_NE(m.english.find(sentence), std::string::npos) << sentence << "\n" << m.english;
    EXPECT_NE(m.japanese.find("画面 HDMI-1 1920x1080（デバイスピクセル比 1.00、1.50、表示域 508 × 286 mm、ただし画素ピッチ "
                              "0.2745 mm からは 527 × 296 mm となり、報告された大きさと合わない）に表示した。"),
              std::string::npos)
        << m.japanese;
    // The first and the last occurrence are the same one. Two failed searches would also compare
    // equal, but the sentence required above has already shown that the name is there.
    EXPECT_EQ(m.english.find("HDMI-1"), m.english.rfind("HDMI-1"));  // once
}

// Trials whose frames the view counted, and a timing check before them: the text says the refresh
// measured, the late frames, that the frames were not synchronised, each duration's frames and the
// check's figures.
TEST(MethodsText, FramesAndTheTimingCheckAreTold)
{
    std::vector<Trial> trials;
    for (int i = 0; i < 3; ++i) {
        Trial t = four_participants::trial("P1", four_participants::condition(fkInward, 30), csSmaller, 150);
        t.version = "yabane 1.4.0";
        t.screen = "HDMI-1 1920x1080";
        t.method = Method::Constant;
        t.level = 150;
        t.comparisonLonger = true;
        t.rule = "levels=150 repetitions=3";
        t.durationMs = 500;
        // 30 frames at 60 Hz last 500 ms, so the duration and its frames agree in "500 ms (30
        // frames)".
        t.durationFrames = 30;
        // The rates are not in order: the second trial has 60.1, so taking the middle one without
        // sorting would give 60.10 instead of 60.00.
        t.refreshHz = std::vector<double>{59.9, 60.1, 60.0}[i];  // median 60.0
        t.frames = 30;
        // The text sums over the trials: 0 + 2 + 0 late frames out of 3 × 30 = 90.
        t.droppedFrames = i == 1 ? 2 : 0;
        t.vsync = false;
        // The check's fields are the same on each trial, as one check made before the study is
        // recorded with all of them. The text keeps only the day of this time.
        t.checkAt = "2026-12-16T09:30:00+09:00";
        t.checkHz = 59.95;
        t.checkSdMs = 0.214;
        // 3 of 599 intervals is 0.5008 %, written as 0.5 %. These numbers belong to the check and
        // are kept out of the 2 late frames of 90 counted during the trials.
        t.checkLate = 3;
        t.checkIntervals = 599;
        // Separate from vsync above: one tells how the check ran, the other how the trials ran,
        // and each has its own statement in the text.
        t.checkVsync = false;
        t.monitor = "EIZO CS2740";
        t.surroundCdM2 = 102.5;
        t.figureCdM2 = 0.42;
        t.chinRest = true;
        trials.push_back(t);
    }
    const MethodsText m = methodsText(trials);
    for (const char* sentence :
         {"In the participant's view time was counted in frames: the refresh rate measured before the trials had a "
          "median of 60.00 Hz, and 2 of the 90 frames that showed the pair came late (more than 1.2 refresh "
          "intervals after the one before). The frames were paced by a timer, not synchronised to the display.",
          "A timing check of the screen HDMI-1 1920x1080 before the study (2026-12-16) measured a refresh rate of "
          "59.95 Hz, an SD of frame intervals of 0.21 ms and 3 late frames of 599 (0.5 %), with the frames not "
          "synchronised to the display.",
          "The pair was shown for 500 ms (30 frames), then the surround alone until the answer. Each duration was "
          "shown as whole frames at the refresh rate measured."})
        EXPECT_NE(m.english.find(sentence), std::string::npos) << sentence << "\n" << m.english;
    for (const char* sentence :
         {"試行の前に測ったリフレッシュレートの中央値は 60.00 Hz で、刺激を示したフレーム計 90 のうち遅れたもの",
          "フレームはディスプレイに同期させず、タイマーで刻んだ。",
          "実験の前に画面 HDMI-1 1920x1080 のタイミングを確認した（2026-12-16）。リフレッシュレートは 59.95 Hz、"
          "フレーム間隔の SD は 0.21 ms、遅れたフレームは 3 / 599（0.5 %）で、ディスプレイへの同期はなかった。",
          "刺激は 500 ms（30 フレーム）示したのち"})
        EXPECT_NE(m.japanese.find(sentence), std::string::npos) << sentence << "\n" << m.japanese;
    // What the experimenter told of the display.
    EXPECT_NE(m.english.find("The monitor was EIZO CS2740. The luminance measured was 102.5 cd/m² for the surround "
                             "and 0.42 cd/m² for the figure. The head rested on a chin rest."),
              std::string::npos)
        << m.english;
    EXPECT_NE(m.japanese.find("モニタは EIZO CS2740 であった。測定した輝度は周囲 102.5 cd/m²、図形 0.42 cd/m²"
                              "であった。頭部は顎台で固定した。"),
              std::string::npos)
        << m.japanese;
    // Each check once, however many trials record it.
    const std::string check = "A timing check";
    // Three trials record this check, so a sentence written per trial would show up as a later
    // last occurrence.
    EXPECT_EQ(m.english.find(check), m.english.rfind(check));
}

// Lab and online together: each setting's participants and screens, and each one's frames,
// refresh and synchronisation, apart.
TEST(MethodsText, EachSettingsScreensAndFramesAreToldApart)
{
    // One trial per participant, with figures that tell a mix-up: the browser's two trials give 1
    // late frame of 200 and the desktop's one gives 3 of 100, whereas pooling them would give 4 of
    // 300.
    std::vector<Trial> trials;
    const struct {
        const char* participant;
        const char* setting;
        const char* screen;
        double hz;
        int late;
        bool vsync;
    } rows[] = {{"P1", "desktop", "HDMI-1 1920x1080", 60.0, 3, false},
                {"P2", "browser", "browser 1920x1200", 144.0, 1, true},
                {"P3", "browser", "browser 1920x1200", 144.0, 0, true}};
    for (const auto& r : rows) {
        Trial t = four_participants::trial(r.participant, four_participants::condition(fkInward, 30), csSmaller, 150);
        t.version = "yabane 1.4.0";
        // The setting decides the group in which the trial's screen, refresh rate, late frames and
        // synchronisation are told.
        t.setting = r.setting;
        t.screen = r.screen;
        t.refreshHz = r.hz;
        t.frames = 100;
        t.droppedFrames = r.late;
        t.vsync = r.vsync;
        trials.push_back(t);
    }
    const MethodsText m = methodsText(trials);
    // The online group is expected first although the desktop trial is first in the data, so the
    // order of groups does not follow the order of trials.
    for (const char* sentence :
         {"The stimuli were drawn with yabane 1.4.0 and shown on browser 1920x1200 to the 2 participants tested online "
          "(browser) and on HDMI-1 1920x1080 to the 1 participant tested in the lab (desktop).",
          "Tested online (browser), the participant's view counted time in frames: the refresh rate measured before "
          "the trials had a median of 144.00 Hz, and 1 of the 200 frames that showed the pair came late (more than "
          "1.2 refresh intervals after the one before). The frames were synchronised to the display.",
          "Tested in the lab (desktop), the participant's view counted time in frames: the refresh rate measured "
          "before the trials had a median of 60.00 Hz, and 3 of the 100 frames that showed the pair came late (more "
          "than 1.2 refresh intervals after the one before). The frames were paced by a timer, not synchronised to "
          "the display."})
        EXPECT_NE(m.english.find(sentence), std::string::npos) << sentence << "\n" << m.english;
    for (const char* sentence :
         {"オンライン（ブラウザ）の参加者 2 名には画面 browser 1920x1200、実験室（デスクトップ）の参加者 1 名には画面 "
          "HDMI-1 1920x1080 で表示した。",
          "実験室（デスクトップ）の参加者画面では時間をフレームで数えた。"})
        EXPECT_NE(m.japanese.find(sentence), std::string::npos) << sentence << "\n" << m.japanese;
}

// A plan of two methods ran them in one random order, and says so; its two seeds are one plan's.
TEST(MethodsText, APlanOfSeveralMethodsIsToldAsInterleavedAndNamedOnce)
{
    std::vector<Trial> trials;
    // Trials 0 and 1 are P1's, 2 and 3 are P2's, and the odd ones are constant stimuli. Each
    // participant therefore has one trial of either method under the same plan.
    for (int i = 0; i < 4; ++i) {
        Trial t = four_participants::trial(i < 2 ? "P1" : "P2", four_participants::condition(fkInward, 30), csSmaller,
                                           150);
        t.plan = "mixed.csv";
        // The seed differs between the participants while the plan's name and hash stay the same.
        // The text must treat this as one plan with "seeds 3 and 7", not as two plans.
        t.seed = i < 2 ? 3 : 7;
        t.planSha256 = "c725d8aaec0e8d5a";
        if (i % 2 == 1) {
            t.method = Method::Constant;
            t.level = 150;
            t.comparisonLonger = true;
            t.rule = "levels=150 repetitions=1";
        }
        trials.push_back(t);
    }
    const MethodsText m = methodsText(trials);
    // The match starts at the blank before the sentence and runs on into the next one, so the two
    // sentences about the plan must follow each other directly.
    EXPECT_NE(m.english.find(" The order of trials was randomised by the plan mixed.csv (seeds 3 and 7; SHA-256 "
                             "starting c725d8aaec0e8d5a). Within the plan mixed.csv the trials of every method and "
                             "condition were interleaved in one random order."),
              std::string::npos)
        << m.english;
    EXPECT_NE(m.japanese.find("計画 mixed.csv では、すべての方法と条件の試行を一つの無作為な順序に混ぜて示した。"),
              std::string::npos)
        << m.japanese;
}

}  // namespace
}  // namespace yabane
