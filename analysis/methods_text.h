#pragma once

// A methods section for a thesis, in Japanese (with Japanese punctuation) and in English, made only
// from what the trials recorded, in five paragraphs:
//   apparatus     the program, the screen (resolution, device pixel ratio, refresh rate, size), the
//                 viewing distance and pixel pitch, or why visual angles cannot be given;
//   stimuli       the test figure's main line (length and width in pixels and degrees, fill colour,
//                 frame grey and width), fins (length, angle, width, grey), figure kinds; the
//                 comparison's fill and frame; the 400 × 400 white fields, their gap, sides, the
//                 pair's moves and the surround;
//   procedure     the method of adjustment: starts and their offsets, ascending and descending
//                 balanced or not, keys and step sizes, repetitions, order and seed, practice
//                 trials, blank interval, breaks, no time limit;
//   participants  their number, and where a participants file describes them, women and men and
//                 their age (analysis/participant_description.h);
//   data          voided and re-run trials, practice left out, the dependent measure, and the
//                 exclusions' sentence given (analysis/exclusions.h), and the one on the fits that
//                 do not exist (analysis/fit_sentence.h).

#include <string>
#include <vector>

#include "base/language.h"
#include "results/participants_file.h"
#include "results/trial.h"

namespace yabane {

struct MethodsText {
    std::string japanese;
    std::string english;
};

// What the text tells beyond the trials that count.
struct MethodsContext {
    std::vector<Trial> practice;  // the practice trials kept
    int voided = 0;               // void lines
    std::vector<ParticipantsTable> participantsFiles;
    Words exclusions{};  // analysis/exclusions.h's sentence
    Words fits{};        // analysis/fit_sentence.h's sentence on the fits that do not exist
};

// The trials that count (validTrials()).
MethodsText methodsText(const std::vector<Trial>& trials, const MethodsContext& context = {});

}  // namespace yabane
