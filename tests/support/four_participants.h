#pragma once

// Four participants, two figure kinds × three fin angles, one ascending and one descending trial
// per cell: the data set of the analysis tests. The expected values in those tests were computed
// from these numbers by R 4.2 (aggregate, t.test, aov, and car::Anova for the Greenhouse-Geisser
// correction), independently of this code.

#include <string>
#include <vector>

#include "results/trial.h"
#include "stimulus/vocabulary.h"

namespace yabane::four_participants {

struct Cell {
    const char* participant;
    int kind;
    std::int32_t angle;
    std::int32_t ascending, descending;  // the two PSEs
};

inline constexpr Cell kCells[] = {
    {"P1", fkInward, 15, 137, 134},  {"P1", fkInward, 30, 142, 136},  {"P1", fkInward, 60, 142, 149},
    {"P1", fkOutward, 15, 161, 165}, {"P1", fkOutward, 30, 156, 164}, {"P1", fkOutward, 60, 154, 151},
    {"P2", fkInward, 15, 136, 141},  {"P2", fkInward, 30, 145, 140},  {"P2", fkInward, 60, 147, 145},
    {"P2", fkOutward, 15, 171, 169}, {"P2", fkOutward, 30, 159, 160}, {"P2", fkOutward, 60, 157, 154},
    {"P3", fkInward, 15, 136, 130},  {"P3", fkInward, 30, 137, 134},  {"P3", fkInward, 60, 147, 141},
    {"P3", fkOutward, 15, 162, 164}, {"P3", fkOutward, 30, 156, 162}, {"P3", fkOutward, 60, 150, 153},
    {"P4", fkInward, 15, 146, 140},  {"P4", fkInward, 30, 143, 145},  {"P4", fkInward, 60, 152, 148},
    {"P4", fkOutward, 15, 174, 167}, {"P4", fkOutward, 30, 162, 165}, {"P4", fkOutward, 60, 164, 165},
};

inline Condition condition(int kind, std::int32_t angle)
{
    Condition c;
    for (const auto& f : kFieldTable)
        c.fields[static_cast<std::size_t>(f.field)] = std::stoi(std::string(f.defaultText));
    c.fields[static_cast<std::size_t>(IntegerField::RegionWidth)] = 20;
    c.fields[static_cast<std::size_t>(IntegerField::RegionLength)] = 150;
    c.fields[static_cast<std::size_t>(IntegerField::FinAngle)] = angle;
    c.figureKind = kind;
    return c;
}

inline Trial trial(const char* participant, const Condition& c, int start, std::int32_t pse)
{
    Trial t;
    t.participant = participant;
    t.condition = c;
    t.comparisonStart = start;
    t.comparisonLength = pse;
    t.comparisonHeight = t.startHeight = c.field(IntegerField::RegionWidth);
    return t;
}

// The trials in the order of the table, ascending before descending.
inline std::vector<Trial> trials()
{
    std::vector<Trial> out;
    for (const auto& cell : kCells) {
        const Condition c = condition(cell.kind, cell.angle);
        out.push_back(trial(cell.participant, c, csSmaller, cell.ascending));
        out.push_back(trial(cell.participant, c, csLarger, cell.descending));
    }
    return out;
}

}  // namespace yabane::four_participants
