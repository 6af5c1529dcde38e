#pragma once

// The participant the study tests play, on the desktop's view, without a window and in a browser
// alike: an adjustment lengthened by (its place in the session % 3) steps to the right and
// recorded with Enter; a forced choice answered as an observer whose PSE is 160 px would answer
// (the comparison looks longer above it), with the key of the side that looks longer. The timers
// (blank, duration) end at once and every first frame is out at once. It agrees to a consent, and
// answers a form's and the questions after's fields as kFormAnswer says; a calibration is done at
// once.

#include <string>

#include "results/trial.h"
#include "study/drawn_study.h"

namespace yabane::testing {

inline constexpr int kObserverPse = 160;

// What the participant types or chooses in a field: a number field its lower bound, else 21; a
// choice field the first choice (Down once); a text field "ok".
inline void answerField(StudyEngine& engine, const FormField& field)
{
    switch (field.kind) {
    case FormField::Kind::Number:
        engine.type(field.min ? std::to_string(int(*field.min)) : "21");
        break;
    case FormField::Kind::Choice:
        engine.press(StudyKey::Down, false);
        break;
    case FormField::Kind::Text:
        engine.type("ok");
        break;
    }
    engine.press(StudyKey::Enter, false);
}

// The key a forced choice's answer takes.
inline StudyKey choiceKey(std::int32_t level, bool comparisonLeft)
{
    const bool comparisonLooksLonger = level > kObserverPse;
    return comparisonLooksLonger == comparisonLeft ? StudyKey::Left : StudyKey::Right;
}

// Plays the participant from the instructions to the end screen; at most `most` screens.
inline void playToEnd(DrawnStudy& study, int most = 10000)
{
    StudyEngine& engine = study.engine();
    int adjusted = 0;
    for (int i = 0; i < most && engine.screen() != StudyScreen::End; ++i) {
        switch (engine.screen()) {
        case StudyScreen::Consent:
            engine.press(StudyKey::Enter, false);
            break;
        case StudyScreen::Form:
        case StudyScreen::After: {
            const auto& fields = engine.screen() == StudyScreen::Form ? engine.form().fields : engine.form().after;
            const std::string& text = engine.text().japanese;
            // The field shown: the one whose "（n / N）" the screen says.
            for (std::size_t f = 0; f < fields.size(); ++f)
                if (text.find("（" + std::to_string(f + 1) + " / " + std::to_string(fields.size()) + "）") !=
                    std::string::npos) {
                    answerField(engine, fields[f]);
                    break;
                }
            break;
        }
        case StudyScreen::Calibration:
            engine.calibrated();
            break;
        case StudyScreen::Check:
            engine.checked({.width = 1920, .height = 1080, .neededWidth = 824, .neededHeight = 400, .fullScreen = true});
            break;
        case StudyScreen::Instructions:
        case StudyScreen::Break:
        case StudyScreen::Pause:
        case StudyScreen::Away:
        case StudyScreen::Debrief:
            engine.press(StudyKey::Space, false);
            break;
        case StudyScreen::Blank:
            engine.blankElapsed();
            break;
        case StudyScreen::Trial:
            if (engine.awaitingFrame()) {
                engine.frameShown();
            } else if (engine.layout().choice) {
                engine.press(choiceKey(study.parameters().ComparisonLength(), engine.layout().comparisonLeft), false);
            } else {
                for (int step = 0; step < adjusted % 3; ++step)
                    engine.press(StudyKey::Right, false);
                ++adjusted;
                engine.press(StudyKey::Enter, false);
            }
            break;
        case StudyScreen::Declined:
        case StudyScreen::Unsuitable:
        case StudyScreen::End:
            return;
        }
    }
}

// A trial as two runs of one plan by one participant give it alike: what the session, the clock
// and the screen put in is left out.
inline Trial comparable(Trial t)
{
    t.recordedAt.clear();
    t.session.clear();
    t.seconds = 0;
    t.shownAtSeconds.reset();
    t.recordedAtSeconds.reset();
    t.rtMs.reset();
    t.pausedSeconds = 0;
    t.trace.clear();
    t.screen.clear();
    t.screenDpr.reset();
    t.screenHz.reset();
    t.screenMm.clear();
    t.version.clear();
    t.blankMs.reset();
    t.breakEvery.reset();
    t.surroundGrey.reset();
    t.refreshHz.reset();
    t.frames.reset();
    t.droppedFrames.reset();
    t.onsetSeconds.reset();
    t.offsetSeconds.reset();
    t.durationFrames.reset();
    t.vsync.reset();
    t.setting.clear();
    t.focusLost.reset();
    t.awaySeconds.reset();
    return t;
}

}  // namespace yabane::testing
