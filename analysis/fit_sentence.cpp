/*
 * Sorts the cells that carry a fit into fitted, separated and too poor, and turns the counts into
 * Japanese and English sentences. One pass gathers the counts and a joined list of the separated
 * cells. The sentences then follow in a fixed order, separated cells, poor cells, separated
 * resamples, each added when its count is above zero.
 */
#include "analysis/fit_sentence.h"

#include <string>

#include "results/decimal.h"

namespace yabane {
Words unfittedCellsWords(const std::vector<ParticipantCondition>& participants)
{
    int cells = 0, poor = 0, separatedResamples = 0;
    Words separated;  // "P01 (constant stimuli): 140–145 px", joined
    int separatedCells = 0;
    for (const auto& p : participants) {
        if (!p.fit)
            continue;
        // Fitted or not, a cell with a fit record counts here, so this is the total in "2 of the
        // 12 forced-choice cells".
        ++cells;
        const PsychometricFit& f = *p.fit;
        // notFitted holds a reason when set; without one the cell was fitted, and its bootstrap
        // may still have met separated resamples.
        if (!f.notFitted) {
            separatedResamples += f.bootstrapSeparated;
            continue;
        }
        if (!f.separated) {
            ++poor;
            continue;
        }
        ++separatedCells;
        const Words method = methodWords(p.method);
        // Without pseBetween the string stays empty, and the wording below turns to "beyond the
        // lengths shown".
        const std::string bounds = f.pseBetween ? trimmedDecimal(f.pseBetween->low, 3) + "–" + trimmedDecimal(f.pseBetween->high, 3) + " px"
                                                : std::string();
        // separatedCells is already raised for this cell, so the first one gets no separator
        // before it.
        separated.japanese += (separatedCells > 1 ? "、" : "") + p.participant + "（" + method.japanese +
                              (bounds.empty() ? "、提示した長さの外" : "、" + bounds) + "）";
        separated.english += (separatedCells > 1 ? "; " : "") + p.participant + " (" + method.english +
                             (bounds.empty() ? ", beyond the lengths shown" : ", " + bounds) + ")";
    }
    Words out;
    if (separatedCells > 0) {
        out.japanese += "強制選択の " + std::to_string(cells) + " セルのうち " + std::to_string(separatedCells) +
                        " セルでは答えが長さの境で完全に分かれ、最尤推定が存在しないので心理測定関数を当てはめず、PSE "
                        "はその境の長さの間にあるとだけ報告した（" +
                        separated.japanese + "）。";
        out.english += " In " + std::to_string(separatedCells) + " of the " + std::to_string(cells) +
                       " forced-choice cells the answers separated completely at one length, so no "
                       "maximum-likelihood fit exists; no psychometric function was fitted there and the PSE is "
                       "reported only as lying between the lengths bounding the change (" +
                       separated.english + ").";
    }
    if (poor > 0) {
        out.japanese += std::to_string(poor) + " セルは答えが当てはめに足りず、当てはめていない。";
        out.english += " " + std::to_string(poor) + (poor == 1 ? " cell was" : " cells were") +
                       " too poor to fit (fewer than three lengths, one answer only, or answers that did not depend "
                       "on the length) and not fitted.";
    }
    if (separatedResamples > 0) {
        out.japanese += "ブートストラップの再標本のうち答えが完全に分かれたもの（" + std::to_string(separatedResamples) +
                        " 個）は当てはめずに数え、区間と p から除いた。";
        out.english += " Bootstrap resamples whose answers separated (" + std::to_string(separatedResamples) +
                       ") were counted, not fitted, and left out of the intervals and p values.";
    }
    return out;
}

}  // namespace yabane
