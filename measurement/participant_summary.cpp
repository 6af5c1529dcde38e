/*
 * Sorts trials into cells by participant and condition, then works out each cell's PSE, its errors
 * and the means by starting side. Participants come out in the order they first appear and, within
 * each, conditions in the order of conditionBefore(), which also decides which trials share a
 * cell.
 */
#include "measurement/participant_summary.h"

#include <algorithm>
#include <map>

#include "stimulus/vocabulary.h"

namespace yabane {

// Maps treat two conditions as one when neither comes before the other. A member of Condition not
// compared here would therefore have its different values merged into one cell.
bool conditionBefore(const Condition& a, const Condition& b)
{
    if (a.figureKind != b.figureKind)
        return a.figureKind < b.figureKind;
    return a.fields < b.fields;
}

// Keeps first appearance, not the alphabet: trials of B, A, B give B, A.
std::vector<std::string> participantsOf(const std::vector<Trial>& trials)
{
    std::vector<std::string> out;
    for (const auto& t : trials)
        if (std::find(out.begin(), out.end(), t.participant) == out.end())
            out.push_back(t.participant);
    return out;
}

std::vector<ParticipantCondition> rowsOf(const std::vector<ParticipantCondition>& rows, const std::string& participant)
{
    std::vector<ParticipantCondition> out;
    for (const auto& r : rows)
        if (r.participant == participant)
            out.push_back(r);
    return out;
}

namespace {

struct Cell {
    std::vector<double> pse, ascending, descending, height;
    bool heightMoved = false;
};

std::optional<double> meanOf(const std::vector<double>& values)
{
    // Guards describe() from an empty list, so a side without trials has no mean.
    return values.empty() ? std::nullopt : std::optional(describe(values).mean);
}

}  // namespace

std::vector<ParticipantCondition> summarizeParticipants(const std::vector<Trial>& trials)
{
    const auto participants = participantsOf(trials);
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < participants.size(); ++i)
        index[participants[i]] = i;
    const auto before = [](const Condition& a, const Condition& b) { return conditionBefore(a, b); };
    // One map per participant, at the same position as the name in participants.
    std::vector<std::map<Condition, Cell, decltype(before)>> cells(participants.size(),
                                                                   std::map<Condition, Cell, decltype(before)>(before));
    for (const auto& t : trials) {
        Cell& c = cells[index[t.participant]][t.condition];
        // Every length also goes to exactly one side, so the two side counts add up to the cell's
        // trials.
        c.pse.push_back(t.comparisonLength);
        (t.comparisonStart == csLarger ? c.descending : c.ascending).push_back(t.comparisonLength);
        c.height.push_back(t.comparisonHeight);
        const auto width = t.condition.field(IntegerField::RegionWidth);
        // Once set it stays set. A comparison that began at another height and ended at the
        // region's width counts as moved too.
        c.heightMoved = c.heightMoved || t.comparisonHeight != width || t.startHeight != width;
    }
    std::vector<ParticipantCondition> out;
    for (std::size_t i = 0; i < participants.size(); ++i)
        for (const auto& [condition, c] : cells[i]) {
            ParticipantCondition p;
            p.participant = participants[i];
            p.condition = condition;
            p.pse = describe(c.pse);
            // In a normal distribution half of the values lie within 0.6745 standard deviations of
            // the mean; an sd of 4 gives 2.698.
            if (p.pse.sd)
                p.probableError = 0.6745 * *p.pse.sd;
            const double length = condition.field(IntegerField::RegionLength);
            p.constantErrorPixels = p.pse.mean - length;
            // A mean of 210 against a length of 200 is 10 px or 5 %. A length of 0 leaves the
            // percentage unset rather than dividing by it.
            if (length != 0)
                p.constantErrorPercent = p.constantErrorPixels / length * 100;
            p.ascendingN = static_cast<int>(c.ascending.size());
            p.descendingN = static_cast<int>(c.descending.size());
            p.ascendingMean = meanOf(c.ascending);
            p.descendingMean = meanOf(c.descending);
            if (p.ascendingMean && p.descendingMean)
                p.ascendingMinusDescending = *p.ascendingMean - *p.descendingMean;
            // If no height moved, the mean would only repeat the region's width.
            if (c.heightMoved)
                p.meanHeight = meanOf(c.height);
            out.push_back(p);
        }
    return out;
}

}  // namespace yabane
