#pragma once

// A repeated-measures analysis of variance of the constant error in per cent: each participant's
// mean per condition (ParticipantCondition) is one observation, and the figure kind and every
// field that differs between conditions are within-participant factors, fully crossed. For each
// effect and interaction: the sums of squares of the effect and of its error term (the effect ×
// participant interaction), F with its two degrees of freedom, p, partial eta squared, and for
// effects of more than one degree of freedom the Greenhouse-Geisser epsilon with the p of F on
// epsilon-scaled degrees of freedom, the Huynh-Feldt epsilon (as R's car computes it: it may exceed
// 1, and the p takes it at most 1) with its p, and Mauchly's test of sphericity (W, and p as R's
// mauchly.test gives it); and the generalized eta squared of every effect (Olejnik and Algina's,
// all factors manipulated: the effect's sum of squares over itself, the participants' and every
// error term's, as R's afex reports it). Where the effect's error covariance is singular, F and
// its p stand but no epsilon or Mauchly's test is given, and the effect says why.
//
// Computed from orthonormal contrasts (Helmert's, normalised): for an effect, each participant's
// cell means are projected on the Kronecker product of its factors' contrasts and the other
// factors' means; the effect's sum of squares is n times the squared length of the projections'
// mean, and its error the projections' squared deviations from that mean. For a complete design
// these are the sums of squares of the univariate analysis (R's aov with an Error stratum per
// effect).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analysis/participant_summary.h"
#include "base/language.h"

namespace yabane {

struct AnovaFactor {
    std::optional<IntegerField> field;  // none: the figure kind, or the method
    std::vector<std::int32_t> levels;   // ascending
    bool method = false;                // the levels are Methods
};

// "figure-kind", "method" or the field's column name.
std::string factorName(const AnovaFactor& factor);
// A cell's level of the factor.
std::int32_t factorLevel(const AnovaFactor& factor, const Condition& condition, Method method);

// A between-participants factor: its name (a results column constant within each participant, or a
// field of the participants file) and each participant's level.
struct BetweenFactor {
    std::string name;
    std::map<std::string, std::string> levelOf;  // by participant
};

struct AnovaEffect {
    std::vector<std::size_t> factors;  // into Anova::factors (within), ascending
    bool between = false;              // the between factor is in it (alone where factors is empty)
    int df1 = 0, df2 = 0;
    double sumOfSquares = 0, errorSumOfSquares = 0;
    std::optional<double> f, p, partialEtaSquared;  // none without error variance
    std::optional<double> epsilon, correctedP;      // for df1 > 1: Greenhouse-Geisser
    std::optional<double> hfEpsilon, hfP;           // Huynh-Feldt
    std::optional<double> mauchlyW, mauchlyP;       // none where the participants are too few
    std::optional<double> generalizedEtaSquared;
    // Why what is missing above could not be computed (none where everything was): no error
    // variance (no F), or an error covariance of the effect's contrasts that is singular (fewer
    // participants than its levels need, or participants whose answers repeat another's), which
    // leaves no sphericity test nor correction, as R's car and afex refuse them.
    std::optional<Words> notComputed;
};

struct MissingCell {
    std::string participant;
    Condition condition;
    Method method = Method::Adjustment;
};

enum class AnovaStatus { Done, TooFewParticipants, NoFactor, Incomplete };

struct Anova {
    // The design's method: its cells alone; none where every condition was measured by every
    // method used (then the method is a factor where more than one is).
    std::optional<Method> method;
    AnovaStatus status = AnovaStatus::Done;
    int participants = 0;
    std::vector<AnovaFactor> factors;  // within participants
    // The between factor's name and its levels (ascending), where there is one: effects in afex's
    // order (the between factor, then each within effect followed by its interaction with it).
    std::string betweenName;
    std::vector<std::string> betweenLevels;
    std::vector<AnovaEffect> effects;  // main effects first, then interactions, in factor order
    std::vector<MissingCell> missing;  // for Incomplete: every participant's missing cells
    std::vector<std::string> missingLevel;  // participants without a level of the between factor
};

// Needs at least two participants (and more than the between factor's levels), a factor, and every
// participant with an error in every cell. Cells without an estimate count as missing; the method
// is a factor where more than one is used. With a between factor of two levels or more among the
// participants, a mixed analysis (R's afex::aov_ez with between =, type III sums of squares): the
// within effects' error is the participants' within their groups, and the between factor's the
// spread of the participants' means within their groups; a participant without a level is left out
// (Anova::missingLevel names them).
Anova repeatedMeasuresAnova(const std::vector<ParticipantCondition>& participants,
                            const BetweenFactor* between = nullptr);

// The designs a study's cells make: one with the method as a factor where every condition was
// measured by every method used; else one per method, of its cells alone (a plan of adjustment
// rows beside one constant-stimuli row is its adjustment cells' design, and that row's own).
std::vector<Anova> anovasByDesign(const std::vector<ParticipantCondition>& participants,
                                  const BetweenFactor* between = nullptr);

// "figure-kind:fin-angle", "setting:fin-angle".
std::string effectName(const Anova& anova, const AnovaEffect& effect);

}  // namespace yabane
