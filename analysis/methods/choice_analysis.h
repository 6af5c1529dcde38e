#pragma once

// A forced-choice method as the analysis reads it, one file of this folder per method: how a
// cell's PSE is estimated, whether its trials form tracks for the figures, and the methods
// text's sentence on its rule. choiceAnalysis() is the registry: a switch over the vocabulary.

#include <optional>
#include <string>
#include <vector>

#include "analysis/methods/rule_items.h"
#include "analysis/participant_condition.h"
#include "base/language.h"
#include "results/trial.h"

namespace yabane {

class ChoiceAnalysis {
public:
    virtual ~ChoiceAnalysis() = default;

    // The cell's PSE from its trials in file order and its fit over them (cell.fit is set): sets
    // cell.estimated, cell.pse.mean and, for tracks, cell.trackEstimates.
    virtual void estimate(ParticipantCondition& cell, const std::vector<Trial>& choices) const = 0;

    // Whether its trials form tracks the figures follow level by level.
    virtual bool tracked() const = 0;
    // The track a trial belongs to ("below", "above"; empty for a method of one track) and the
    // track's estimate after it.
    virtual std::string trackOf(const Trial& trial) const = 0;
    virtual std::optional<double> trackEstimate(const Trial& trial) const = 0;
    // Whether the trial reversed its track, which the figures mark.
    virtual bool reversal(const Trial& trial) const = 0;

    // The items of the rule its trials record, all of which the sentence needs.
    virtual std::vector<std::string> ruleItemNames() const = 0;
    // The methods text's sentence on the rule, its items all there. The English has no space
    // before it.
    virtual Words prose(const RuleItems& rule) const = 0;
};

// The method's unit; none for adjustment.
const ChoiceAnalysis* choiceAnalysis(Method method);

}  // namespace yabane
