// The browser study's expected results: the plan run without a window by the tests' participant
// (support/study_participant.h), with the plan's own instructions, form, questions after and
// debrief, its results file (and participants file beside it) written where asked.
//
// usage: study_replay PLAN.csv PARTICIPANT SEED RESULTS.csv

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "study/drawn_study.h"
#include "study/instructions.h"
#include "support/study_participant.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: study_replay PLAN.csv PARTICIPANT SEED RESULTS.csv\n", stderr);
        return 2;
    }
    try {
        double now = 0;
        yabane::DrawnStudy study([&] { return now += 0.25; }, [] { return std::string("2026-12-17T10:00:00+09:00"); });
        study.run().session().openResults(argv[4]);
        study.run().session().setParticipant(argv[2]);
        study.run().startPlan(argv[1], std::strtoull(argv[3], nullptr, 10));
        study.open({.instructions = yabane::instructionsFor("", argv[1], yabane::keysUsed(study.run().plan()->conditions)),
                    .form = yabane::participantFormFor(argv[1])});
        yabane::testing::playToEnd(study);
        for (const auto& e : study.takeMessages())
            std::fprintf(stderr, "study_replay: %s\n", e.what());
        return study.engine().screen() == yabane::StudyScreen::End ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "study_replay: %s\n", e.what());
        return 1;
    }
}
