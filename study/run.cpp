/*
 * Runs a plan against a measuring session. startPlan reads and checks the file, settles the seed
 * and order, and gives the plan's identity to the session. Each trial then goes from
 * nextPresentation, which describes the first place left, through testDrawn, which starts it, to
 * record or answer, which stores the result. Progress and adaptive tracks are derived from the
 * session's trials rather than kept as state of their own; the places left are cached against the
 * session's revision and the plan's serial.
 */
#include "study/run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>

#include "base/bounded_read.h"
#include "base/regular_file.h"
#include "base/sha256.h"
#include "base/unsafe_text.h"
#include "stimulus/vocabulary.h"
#include "study/method_kind.h"
#include "study/plan_progress.h"

namespace yabane {
namespace {

// A plan of the most trials (10^6, in as many rows) is a few MiB.
constexpr std::size_t kMostPlanBytes = std::size_t{16} << 20;

// A staircase or QUEST row runs as many trials as its rule takes.
bool adaptive(const std::vector<PlannedCondition>& conditions)
{
    // Practice rows do not count: a plan whose staircases are all practice still has a fixed
    // total.
    return std::any_of(conditions.begin(), conditions.end(),
                       [](const PlannedCondition& c) { return !c.practice && kindOf(c.method).adaptive; });
}

}  // namespace

PlanChangedError::PlanChangedError(const std::string& name, const std::string& recorded, const std::string& now)
    : Error({"計画 " + name + " の内容が、記録ファイルにあるこの参加者の試行のときと違います（記録 " + recorded +
                 "、今回 " + now + "）",
             "the plan " + name + " is not what it was for this participant's trials in the results file (recorded " +
                 recorded + ", now " + now + ")"},
            Words{"plan-sha256: 記録ファイルでは " + recorded + "、今回は " + now,
                  "plan-sha256: " + recorded + " in the results file, " + now + " now"})
{}

namespace {

// A file of an earlier version has no columns for a forced choice's answer: its trials would be
// written without them. Two rows of one condition, method and kind would run one track twice.
void checkForcedChoice(const RunningPlan& plan, const TrialSink& file)
{
    // Maps each adaptive track's key to the line of the first row that has it.
    std::map<ProgressKey, int> tracks;
    for (const auto& c : plan.conditions) {
        const ChoiceMethod* unit = choiceMethod(c.method);
        if (!unit)
            continue;
        std::vector<std::string> columns{"method", "level", "response", "staircase", "rule"};
        for (const auto column : unit->outcomeColumns())
            columns.emplace_back(column);
        for (const auto& column : columns)
            if (std::find(file.header().begin(), file.header().end(), column) == file.header().end())
                throw Error(planLine(plan.name, c.line) +
                            Words{"記録ファイル " + file.path() + " は以前の版の形式で、強制選択の答えの列（" + column +
                                      "）がありません。新しい記録ファイルを選んでください",
                                  "the results file " + file.path() + " is of an earlier version and has no " + column +
                                      " column for forced-choice answers; choose a new results file"});
        if (!unit->kind().adaptive)
            continue;
        // Start and level are set to 0 for every row, so rows are compared by condition, method
        // and practice alone. A practice row may therefore repeat a main row's condition.
        const ProgressKey key{plannedCondition(c), c.method, 0, 0, c.practice};
        if (const auto [at, added] = tracks.try_emplace(key, c.line); !added)
            throw PlanError(planLine(plan.name, c.line) +
                            Words{std::to_string(at->second) + " 行目と同じ条件の " +
                                      std::string(methodName(c.method)) + " です（1 条件に 1 行）",
                                  "the same condition's " + std::string(methodName(c.method)) + " as line " +
                                      std::to_string(at->second) + " (one row per condition)"});
    }
}

}  // namespace

MeasuringRun::MeasuringRun(SeedSource newSeed) : newSeed_(std::move(newSeed))
{
    // Without a source given, seeds come from random_device, whose unsigned int values are widened
    // to 64 bits.
    if (!newSeed_)
        newSeed_ = [] { return std::uint64_t(std::random_device{}()); };
}

// The path is checked before the file is opened, since on some platforms a directory opens as a
// stream and fails only when read.
RunningPlan readPlanFile(const std::string& path)
{
    if (const auto what = notAFile(path))
        throw Error({"計画ファイル " + path + " は" + what->japanese + "で、ファイルではありません",
                     "the plan file " + path + " is " + what->english + ", not a file"});
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw Error({"計画ファイル " + path + " を開けません", "cannot open the plan file " + path},
                    std::strerror(errno));
    // The limit applies while reading, so an oversized file is refused before it is hashed or
    // parsed.
    const auto read = readAtMost(file, kMostPlanBytes);
    if (!read)
        throw Error({"計画ファイル " + path + " は大きすぎます（16 MiB まで）",
                     "the plan file " + path + " is too large (at most 16 MiB)"});
    const std::string& bytes = *read;
    RunningPlan plan;
    plan.path = path;
    // The name leaves out the folder, and trials are matched by it, so a plan moved elsewhere
    // unchanged resumes where it stood.
    plan.name = std::filesystem::path(path).filename().string();
    if (plan.name.find_first_of("\r\n") != std::string::npos)
        throw Error({"計画ファイルの名前に改行は使えません", "a plan file's name cannot hold a line break"}, path);
    if (const auto unsafe = unsafeCharacter(plan.name))
        throw Error(Words{"計画ファイルの名前に使えない文字があります（", "a plan file's name cannot hold "} + *unsafe +
                        Words{"）", ""},
                    visibleText(path));
    // The hash is of the raw bytes, so an edit that leaves the rows' meaning alone, such as an
    // added space, also counts as changed content. Recorded trials are compared with these 16
    // digits, so their number must stay the same.
    plan.sha256 = sha256Hex(bytes).substr(0, 16);
    // Parsed from the bytes that were hashed, not from a second read, so the hash and the
    // conditions describe the same content even if the file is being edited.
    std::istringstream in(bytes);
    plan.conditions = readPlan(in, plan.name);
    return plan;
}

// The checks that can refuse a plan come before setPlan and the move into plan_, so a refused
// start leaves the plan under way as it was.
void MeasuringRun::startPlan(const std::string& path, std::optional<std::uint64_t> seed, bool asNewPlan)
{
    if (!session_.results())
        throw Error({"計画を始める前に記録ファイルを選んでください", "choose a results file before starting a plan"});
    if (session_.participant().empty())
        throw Error({"計画を始める前に参加者IDを入力してください", "enter a participant ID before starting a plan"});
    checkParticipantId(session_.participant());
    RunningPlan plan = readPlanFile(path);
    // Needs the results file checked for above, as it is dereferenced here.
    checkForcedChoice(plan, *session_.results());
    // The file's trials as the session holds them, not copied: a file may hold a million.
    const std::vector<Trial>& valid = session_.validTrials();
    const std::vector<Trial>& practice = session_.practiceTrials();
    // The content is compared even when the caller gives a seed. With asNewPlan neither the
    // content nor the recorded seed is looked at, so a missing seed is drawn anew.
    if (!asNewPlan) {
        if (const auto recorded = changedContent(valid, practice, session_.participant(), plan.name, plan.sha256);
            !recorded.empty())
            throw PlanChangedError(plan.name, recorded, plan.sha256);
        if (!seed)
            seed = recordedSeed(valid, practice, session_.participant(), plan.name);
    }
    // The caller's seed goes first, then the recorded one, then a new one. Resuming depends on
    // this: the same seed gives the same order, and a trial counts for the run only if its seed
    // matches.
    plan.seed = seed ? *seed : newSeed_();
    plan.order = trialOrder(plan.conditions, plan.seed);
    // Qualified because the member trialsLeft hides the free function. This overload parses the
    // conditions itself, as parsed_ still belongs to the former plan.
    const auto left = yabane::trialsLeft(plan.conditions, plan.order, valid, practice,
                                         {session_.participant(), plan.name, plan.sha256, plan.seed});
    if (left.empty()) {
        // A plan of fixed trials ran all its places; an adaptive one as many as its tracks took.
        const PlanRun run{session_.participant(), plan.name, plan.sha256, plan.seed};
        const auto held = [&](const std::vector<Trial>& trials) {
            return std::size_t(std::count_if(trials.begin(), trials.end(), [&](const Trial& t) { return run.holds(t); }));
        };
        // An adaptive track may end before its places run out: one with 40 places that ended after
        // 27 answers is reported as 27 trials, not 40.
        const std::size_t recorded = adaptive(plan.conditions) ? held(valid) + held(practice) : plan.order.size();
        throw Error({"計画の " + std::to_string(recorded) + " 試行はすべて記録済みです",
                     "all " + std::to_string(recorded) + " trials of the plan are recorded"},
                    plan.name + ", seed " + std::to_string(plan.seed) + ", participant " + session_.participant());
    }
    session_.setPlan(plan.name, plan.seed, plan.sha256);
    plan_ = std::move(plan);
    // The serial makes the cached places stale for the new plan even where the session's revision
    // is unchanged.
    ++planSerial_;
    parsed_.clear();
    // These rows were parsed once already by trialsLeft above, so a text that does not parse has
    // thrown before the plan was replaced.
    for (const auto& c : plan_->conditions)
        parsed_.push_back(plannedCondition(c));
}

// Recounts only when the session's revision or the plan has changed since the last count. The
// reference is to the cache, so its contents change with the next recount or with takePlace; do
// not hold it across a recording.
const std::vector<std::size_t>& MeasuringRun::trialsLeft() const
{
    static const std::vector<std::size_t> none;
    if (!plan_)
        return none;
    if (left_ && left_->revision == session_.revision() && left_->plan == planSerial_)
        return left_->places;
    left_ = Left{session_.revision(), planSerial_,
                 yabane::trialsLeft(plan_->conditions, parsed_, plan_->order, session_.validTrials(),
                                    session_.practiceTrials(),
                                    planRun())};
    return left_->places;
}

PlanRun MeasuringRun::planRun() const
{
    // Dereferences plan_, so callers make sure that a plan is set.
    return {session_.participant(), plan_->name, plan_->sha256, plan_->seed};
}

// Updates the cached places after one recorded trial instead of recounting the whole file. When
// its conditions do not hold it leaves the cache with its old revision, and the next trialsLeft
// recounts.
void MeasuringRun::takePlace(const Trial& recorded, std::uint64_t revisionBefore)
{
    // Only where the trials left were those of the session just before, and the record is its one
    // change; an adaptive track may end with its answer, which only its replay tells.
    if (!plan_ || !left_ || left_->plan != planSerial_ || left_->revision != revisionBefore ||
        session_.revision() != revisionBefore + 1 || kindOf(recorded.method).adaptive)
        return;
    // The n-th trial of a key stands for the n-th place of that key: one more takes the first of
    // its places left.
    if (planRun().holds(recorded)) {
        // The key is built as trialsLeft builds it for recorded trials, so the place removed is
        // the one a full recount would leave out.
        const ProgressKey key = progressKey(recorded, recorded.status == TrialStatus::Practice);
        auto& places = left_->places;
        const auto place = std::find_if(places.begin(), places.end(), [&](std::size_t i) {
            const PlannedTrial& t = plan_->order[i];
            return progressKey(t, plan_->conditions[t.condition], parsed_[t.condition]) == key;
        });
        // A trial beyond the planned number of its key finds no place and removes nothing.
        if (place != places.end())
            places.erase(place);
    }
    // Also done for a trial outside the run: it changes no place, so the cached list is right for
    // the new revision too.
    left_->revision = session_.revision();
}

std::size_t MeasuringRun::plannedTrials() const
{
    if (!plan_)
        return 0;
    // Counts places, so a staircase or QUEST row adds all of its places however early its track
    // ends.
    return std::size_t(
        std::count_if(plan_->order.begin(), plan_->order.end(), [](const auto& t) { return !t.practice; }));
}

PlanCount MeasuringRun::count() const
{
    PlanCount c;
    if (!plan_)
        return c;
    c.seed = plan_->seed;
    c.total = plannedTrials();
    for (std::size_t i : trialsLeft())
        ++(plan_->order[i].practice ? c.practiceLeft : c.left);
    // The order less the main places gives the practice places: with 20 places, 16 of them main,
    // and 2 practice places left, 20 - 16 - 2 = 2 are done.
    c.practiceDone = plan_->order.size() - c.total - c.practiceLeft;
    c.adaptive = adaptive(plan_->conditions);
    if (!c.adaptive) {
        c.done = c.total - c.left;
        return c;
    }
    const PlanRun run = planRun();
    const auto& valid = session_.validTrials();
    // Places passed over after a track ends are neither left nor recorded, so total less left
    // would be too high. With 40 places and a track that ended after 25 answers, it would give 40
    // instead of 25.
    c.done = std::size_t(std::count_if(valid.begin(), valid.end(), [&](const Trial& t) { return run.holds(t); }));
    return c;
}

std::size_t MeasuringRun::plannedTrialsLeft() const
{
    const auto& left = trialsLeft();
    return std::size_t(
        std::count_if(left.begin(), left.end(), [this](std::size_t i) { return !plan_->order[i].practice; }));
}

// Rebuilds the track from its recorded answers at each call, so it follows whatever the session
// holds now, including after a resume. Needs a plan and a trial of a forced-choice row, since the
// row's unit is dereferenced.
std::unique_ptr<ChoiceTrack> MeasuringRun::trackOf(const PlannedTrial& trial) const
{
    const PlannedCondition& c = plan_->conditions[trial.condition];
    const auto answered =
        trialsOf(progressKey(trial, c, plannedCondition(c)), session_.validTrials(), session_.practiceTrials(),
                 planRun());
    return choiceMethod(c.method)->track(c, trial, answered);
}

std::optional<Presentation> MeasuringRun::nextPresentation() const
{
    const auto& left = trialsLeft();
    // Without a plan the list is empty as well, so plan_ is set from here on.
    if (left.empty())
        return std::nullopt;
    const PlannedTrial& trial = plan_->order[left.front()];
    const PlannedCondition& c = plan_->conditions[trial.condition];
    Presentation p;
    for (std::size_t i = 0; i < p.texts.size(); ++i)
        p.texts[i] = c.fields[i] ? *c.fields[i] : std::string(defaultText(kIntegerFields[i]));
    p.figureKind = c.figureKind;
    p.comparisonStart = trial.comparisonStart;
    p.adjustHeight = c.adjustHeight;
    p.placement.practice = trial.practice;
    p.placement.comparisonLeft = trial.comparisonLeft;
    p.placement.offsetX = trial.offsetX;
    p.placement.offsetY = trial.offsetY;
    p.placement.exclusions = c.exclusions;
    if (const ChoiceMethod* unit = choiceMethod(c.method)) {
        const Condition parsed = plannedCondition(c);
        const std::int32_t region = parsed.field(IntegerField::RegionLength);
        const std::int32_t level = trackOf(trial)->level();
        p.placement.staircase = unit->trackName(trial);
        // A track told apart by its start keeps it; otherwise the start is the level's side.
        if (!unit->kind().byStart)
            p.comparisonStart = level > region ? csLarger : csSmaller;
        p.placement.method = c.method;
        p.placement.level = level;
        // Replaces the row's own setting copied above, as the height is fixed at the region's
        // width here.
        p.adjustHeight = false;
        p.startLength = level;
        p.startHeight = parsed.field(IntegerField::RegionWidth);
        p.durationMs = c.forcedChoice.durationMs;
        p.placement.durationMs = c.forcedChoice.durationMs;
        p.placement.rule = unit->rule(c);
        // testDrawn keeps this position and answer finds the planned trial by it.
        p.position = left.front();
        return p;
    }
    // For a preset start the sizes stay unset, which leaves the comparison where the preset puts
    // it.
    if (!c.presetStart()) {
        // Off the region as the preset is, by the trial's own offsets; 32-bit wrap as the window's.
        const Condition parsed = plannedCondition(c);
        // The 64-bit sign widens the sums below, so they cannot overflow before the wrap. With a
        // region of 200 and an offset of 30, the smaller start is 170 and the larger 230;
        // 2147483647 + 30 wraps to -2147483619.
        const std::int64_t sign = trial.comparisonStart == csLarger ? 1 : -1;
        const auto wrapped = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
        const std::int32_t width = parsed.field(IntegerField::RegionWidth);
        p.startLength = wrapped(parsed.field(IntegerField::RegionLength) + sign * trial.lengthOffset);
        // A height that cannot be adjusted starts at the region's width exactly, with no offset.
        p.startHeight = c.adjustHeight ? wrapped(width + sign * trial.heightOffset) : width;
    }
    return p;
}

// Starts the session's trial once the test figure is drawn. With a null presentation, the
// placement and position already held are kept.
void MeasuringRun::testDrawn(const StimulusParameters& parameters, double now, const Presentation* presentation)
{
    if (presentation) {
        placement_ = presentation->placement;
        // Cleared first, so that an adjustment trial does not keep the position of an earlier
        // forced choice.
        shownPosition_.reset();
        if (kindOf(presentation->placement.method).choice)
            shownPosition_ = presentation->position;
        // record and answer take the plan off the session after its last trial. If a place is open
        // again, as after a voided trial, the plan must be set again or the new trial would not
        // count for it.
        if (plan_)
            session_.setPlan(plan_->name, plan_->seed, plan_->sha256);
    }
    Condition c;
    try {
        for (auto field : kIntegerFields)
            c.fields[static_cast<std::size_t>(field)] = parameters.read(field);
    } catch (const ConversionError&) {
        return;  // the draw did not finish
    }
    c.figureKind = parameters.FigureKind();
    session_.trialStarted(c, parameters.ComparisonStart(), parameters.ComparisonLength(), parameters.ComparisonHeight(),
                          now, placement_);
}

bool MeasuringRun::record(std::int32_t length, std::int32_t height, const ScreenInfo& screen, double now,
                          const std::string& recordedAt, const FrameTiming& timing)
{
    const bool underWay = session_.trialUnderWay();
    session_.setScreen(screen);
    // Read after setScreen and right before recording, because takePlace accepts the cache only if
    // the revision has grown by exactly one since this value.
    const std::uint64_t before = session_.revision();
    takePlace(session_.record(length, height, now, recordedAt, timing).trial, before);
    // Cleared so that a later draw without a presentation does not inherit this trial's placement.
    placement_ = {};
    // After the plan's last trial, what is recorded is no trial of the plan.
    if (plan_ && trialsLeft().empty())
        session_.setPlan({}, std::nullopt);
    return underWay;
}

// Returns whether a choice was under way when called, which is read before the session takes the
// answer.
bool MeasuringRun::answer(bool comparisonLonger, std::int32_t length, std::int32_t height, const ScreenInfo& screen,
                          double now, const std::string& recordedAt, const FrameTiming& timing)
{
    const bool underWay = session_.choiceUnderWay();
    MethodCells outcome;
    if (underWay && plan_ && shownPosition_) {
        // Must come before session_.answer: trackOf replays the recorded trials, and once this one
        // is among them the answer would be applied twice.
        const auto track = trackOf(plan_->order[*shownPosition_]);
        // The answer is judged at the level that was shown; the track's own level serves only when
        // the placement has none.
        outcome = track->answer(placement_.level.value_or(track->level()), comparisonLonger);
    }
    session_.setScreen(screen);
    // takePlace is not used for choices, so the places left are recounted from the session after
    // the answer.
    session_.answer(comparisonLonger, outcome, length, height, now, recordedAt, timing);
    placement_ = {};
    shownPosition_.reset();
    if (plan_ && trialsLeft().empty())
        session_.setPlan({}, std::nullopt);
    return underWay;
}

}  // namespace yabane
