/*
 * Ties a plan of conditions to the measuring session. Starting a plan needs a results file and a
 * participant in the session; it settles the seed, and the trial order follows from the conditions
 * and that seed. What is left is worked out afresh from the session's valid trials at each call,
 * so no position in the plan is stored here. A presentation is made from the first trial left,
 * testDrawn tells the session what was drawn, and record passes on the answer.
 */
#include "measurement/run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "measurement/plan_progress.h"
#include "stimulus/vocabulary.h"

namespace yabane {

MeasuringRun::MeasuringRun(SeedSource newSeed) : newSeed_(std::move(newSeed))
{
    if (!newSeed_)
        newSeed_ = [] { return std::uint64_t(std::random_device{}()); };
}

void MeasuringRun::startPlan(const std::string& path, std::optional<std::uint64_t> seed)
{
    if (!session_.results())
        throw Error("計画を始める前に記録ファイルを選んでください");
    if (session_.participant().empty())
        throw Error("計画を始める前に参加者IDを入力してください");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error("計画ファイル " + path + " を開けません", std::strerror(errno));
    // Built in a local and moved into plan_ last, so a plan file that cannot be read leaves the
    // running plan as it was.
    RunningPlan plan;
    plan.path = path;
    plan.name = std::filesystem::path(path).filename().string();
    plan.conditions = readPlan(in);
    // A seed given by the caller wins, then the one recorded for this participant and plan name,
    // and only then a new one.
    if (!seed)
        seed = recordedSeed(session_.validTrials(), session_.participant(), plan.name);
    plan.seed = seed ? *seed : newSeed_();
    plan.order = trialOrder(plan.conditions, plan.seed);
    session_.setPlan(plan.name, plan.seed);
    plan_ = std::move(plan);
}

std::vector<std::size_t> MeasuringRun::trialsLeft() const
{
    if (!plan_)
        return {};
    // Qualified, as the member of the same name hides the free function.
    return yabane::trialsLeft(plan_->conditions, plan_->order, session_.validTrials(), session_.participant(),
                              plan_->name, plan_->seed);
}

std::optional<Presentation> MeasuringRun::nextPresentation() const
{
    // Empty both without a plan and when the plan is done; the caller gets no value in either
    // case.
    const auto left = trialsLeft();
    if (left.empty())
        return std::nullopt;
    // Two steps of indexing: the number left points into order, and that entry points into
    // conditions.
    const PlannedTrial& trial = plan_->order[left.front()];
    const PlannedCondition& c = plan_->conditions[trial.condition];
    Presentation p;
    // One index serves texts, fields and kIntegerFields, so their order must agree. A field the
    // plan leaves open gets its default text.
    for (std::size_t i = 0; i < p.texts.size(); ++i)
        p.texts[i] = c.fields[i] ? *c.fields[i] : std::string(defaultText(kIntegerFields[i]));
    p.figureKind = c.figureKind;
    p.comparisonStart = trial.comparisonStart;
    return p;
}

void MeasuringRun::testDrawn(const StimulusParameters& parameters, double now)
{
    Condition c;
    try {
        // All fields are read before the session hears of the trial, so one that does not convert
        // starts nothing.
        for (auto field : kIntegerFields)
            c.fields[static_cast<std::size_t>(field)] = parameters.read(field);
    } catch (const ConversionError&) {
        return;  // the draw did not finish
    }
    c.figureKind = parameters.FigureKind();
    session_.trialStarted(c, parameters.ComparisonStart(), parameters.ComparisonLength(), parameters.ComparisonHeight(),
                          now);
}

bool MeasuringRun::record(std::int32_t length, std::int32_t height, const std::string& screen, double now,
                          const std::string& recordedAt)
{
    // Asked before recording, which may end the trial; the result tells whether the answer
    // belonged to one.
    const bool underWay = session_.trialUnderWay();
    session_.setScreen(screen);
    session_.record(length, height, now, recordedAt);
    return underWay;
}

}  // namespace yabane
