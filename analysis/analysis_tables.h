#pragma once

// The analysis as CSV files for R, pandas, JASP and SPSS, in the format of csvLine with a byte
// order mark. Numbers carry four decimals; a value that cannot be given is an empty cell.
//
//   participants.csv  one row per participant × condition (participant_summary.h)
//   group.csv         one row per condition (group_summary.h)
//   anova.csv         one row per effect (anova.h); the header alone where there is no analysis
//   long.csv          one row per trial that counts, tidy
//   wide.csv          one row per participant, one column per condition's constant error in per
//                     cent, named by the figure kind and the varying fields' values
//                     ("inward_fin_angle_15"), so that the names are SPSS's and JASP's variables

#include <string>
#include <vector>

#include "analysis/anova.h"
#include "analysis/group_summary.h"
#include "analysis/pairwise.h"
#include "analysis/participant_summary.h"

namespace yabane {

std::string participantsCsv(const std::vector<ParticipantCondition>& participants);
std::string groupCsv(const std::vector<GroupCondition>& group);
// The group table of each level of a between factor, the level in a first column of its name.
std::string groupByCsv(const std::string& name,
                       const std::vector<std::pair<std::string, std::vector<GroupCondition>>>& levels);
// Every design's effects, each row naming its design ("adjustment", "constant", ..., or "all" where the
// method is a factor).
std::string anovaCsv(const std::vector<Anova>& designs);
// The pairs of each factor's levels (pairwise.h), one row each.
std::string pairwiseCsv(const std::vector<PairwiseComparison>& pairs);
// A factor's level as the tables name it: the figure kind's or method's name, else its number.
std::string levelText(const AnovaFactor& factor, std::int32_t level);
std::string longCsv(const std::vector<Trial>& trials);
std::string wideCsv(const std::vector<ParticipantCondition>& participants);

// The fields that differ between the conditions given, in the form's order.
std::vector<IntegerField> varyingFields(const std::vector<Condition>& conditions);

}  // namespace yabane
