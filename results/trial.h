#pragma once

// One trial: one adjustment of the comparison, from the test draw that started it to the moment it
// was recorded. The stimulus is kept as the fields were parsed for the test draw that is on screen,
// and the comparison's size as the spin editors held it when recorded (the point of subjective
// equality, PSE).

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/language.h"
#include "results/method_cells.h"
#include "results/shared_text.h"
#include "stimulus/parameters.h"

namespace yabane {

// The test figure's parameters: every field and the figure kind. Trials of one condition differ
// only in their start and the comparison's size.
struct Condition {
    std::array<std::int32_t, kIntegerFields.size()> fields{};  // indexed by IntegerField
    int figureKind = fkInward;

    std::int32_t field(IntegerField f) const { return fields[static_cast<std::size_t>(f)]; }
    // By the fields in their order, then the kind. Written out: not every standard library's
    // std::array has a three-way comparison (the browser's does not).
    friend bool operator==(const Condition& a, const Condition& b)
    {
        return a.fields == b.fields && a.figureKind == b.figureKind;
    }
    friend std::strong_ordering operator<=>(const Condition& a, const Condition& b)
    {
        for (std::size_t i = 0; i < a.fields.size(); ++i)
            if (const auto order = a.fields[i] <=> b.fields[i]; order != 0)
                return order;
        return a.figureKind <=> b.figureKind;
    }
};

// How a trial measures: the comparison adjusted until it looks equally long, or a forced choice
// ("which looks longer?") at a comparison length of fixed levels (constant stimuli), of a 1-up/
// 1-down staircase, of QUEST, or of a weighted up/down staircase (Kaernbach 1991).
enum class Method { Adjustment, Constant, Staircase, Quest, Weighted };

// The methods' vocabulary, one row a method in the enum's order: its name in plans and results
// files, its words in the report's prose, tables and the window's captions, and whether its
// trials are answered (which looks longer) rather than adjusted. Every list of the methods (the
// plan's "method is ..." message, the registry's loops, the captions) is made from it.
struct MethodEntry {
    Method method;
    std::string_view name;
    std::string_view japanese, english;
    std::string_view article;  // what English puts before the words in prose ("with the staircase")
    bool forcedChoice;
};
inline constexpr auto kMethodTable = std::to_array<MethodEntry>({
    {Method::Adjustment, "adjustment", "調整法", "adjustment", "", false},
    {Method::Constant, "constant", "恒常法", "constant stimuli", "", true},
    {Method::Staircase, "staircase", "階段法", "staircase", "the ", true},
    {Method::Quest, "quest", "QUEST", "QUEST", "", true},
    {Method::Weighted, "weighted", "重み付き上下法", "weighted up/down staircase", "the ", true},
});
// Whether the value is a method of the enum: a method added to the enum is a -Wswitch error here
// until it is named, and then the check below until it has its row.
constexpr bool isMethod(int value)
{
    switch (static_cast<Method>(value)) {
    case Method::Adjustment:
    case Method::Constant:
    case Method::Staircase:
    case Method::Quest:
    case Method::Weighted:
        return true;
    }
    return false;
}
constexpr bool everyMethodHasItsRowInOrder()
{
    std::size_t methods = 0;
    while (isMethod(int(methods)))
        ++methods;
    if (methods != kMethodTable.size())
        return false;
    for (std::size_t i = 0; i < kMethodTable.size(); ++i)
        if (static_cast<std::size_t>(kMethodTable[i].method) != i)
            return false;
    return true;
}
static_assert(everyMethodHasItsRowInOrder(), "kMethodTable has a row for each Method, in the enum's order");

std::string_view methodName(Method method);
// Whether the method's trials are answered (which looks longer) rather than adjusted.
bool isForcedChoice(Method method);
std::optional<Method> methodNamed(std::string_view name);
// The method's name in a report's prose and tables: "恒常法", "constant stimuli".
Words methodWords(Method method);
// Every method's name, listed as a message gives the choice: "adjustment, constant, staircase or
// quest" (separator "、" and last "、" for Japanese).
std::string methodNamesListed(std::string_view separator, std::string_view last);

// A staircase's id in a results file: the one from below starts smaller than the region, the one
// from above larger.
inline constexpr std::string_view kStaircaseBelow = "below";
inline constexpr std::string_view kStaircaseAbove = "above";

// A practice trial is kept in the file but counts in no summary.
enum class TrialStatus { Recorded, Void, Practice };

struct Trial {
    SharedText participant;
    int number = 0;          // in its results file, from 1; a void line carries the number it voids
    std::string recordedAt;  // local date and time, ISO 8601 with offset
    TrialStatus status = TrialStatus::Recorded;
    Condition condition;
    int comparisonStart = csSmaller;
    std::int32_t comparisonLength = 0;  // the PSE
    std::int32_t comparisonHeight = 0;
    std::int32_t startLength = 0;  // the comparison's size when the trial started
    std::int32_t startHeight = 0;
    int steps = 0;       // changes of the comparison during the trial
    double seconds = 0;  // from the first frame shown to the record
    // Visual angle, when the session knows the geometry of the screen and the eye.
    std::optional<double> viewingDistanceMm;
    std::optional<double> pixelPitchMm;
    // Planned sessions.
    SharedText plan;  // the plan's file name
    std::optional<std::uint64_t> seed;
    int sessionIndex = 0;                     // trials recorded in this session before it, plus one
    std::optional<double> shownAtSeconds;     // monotonic clock: first frame on screen
    std::optional<double> recordedAtSeconds;  // monotonic clock: recorded
    SharedText screen;                        // the screen seen: "HDMI-1 1920x1080" (name, device pixels)
    SharedText version;                       // of the program that recorded it
    // The participant's protocol.
    bool comparisonLeft = false;            // the comparison was shown left of the test figure
    std::int32_t offsetX = 0, offsetY = 0;  // the pair's move on the screen, device pixels
    double pausedSeconds = 0;               // spent on the pause screen during the trial
    std::string trace;                      // every change from the first frame: "0:120×20 850:121×20", milliseconds
    std::optional<double> screenDpr, screenHz;
    SharedText screenMm;    // "527x296" when the system knows it
    SharedText planSha256;  // the first 16 hex digits of the SHA-256 of the plan file's bytes
    SharedText session;     // the recording session's own random identifier, 16 hex digits
    // The participant's view: the blank before the trial (ms), a break after every so many trials
    // (0: none) and the surround's grey; none where the trial was seen in the main window.
    std::optional<int> blankMs, breakEvery, surroundGrey;
    // Forced choice: the comparison shown at the level (its length; its height the region's width)
    // and the answer, which figure looked longer. comparisonLength is the comparison as it stood.
    Method method = Method::Adjustment;
    std::optional<std::int32_t> level;
    std::optional<bool> comparisonLonger;
    std::optional<double> rtMs;  // from the first frame of the showing answered, monotonic clock
    SharedText staircase;        // the track's name: kStaircaseBelow or kStaircaseAbove
    // What the answer made of its track, in the columns its method's unit declares and fills
    // ("reversal", "staircase-estimate"; "quest-mean", "quest-sd").
    MethodCells methodCells;
    std::optional<int> durationMs;  // the pair's time on screen, 0 until the answer
    // The plan's rule of the method, as "key=value" items in the plan's column names:
    // "levels=140;150;160 repetitions=10", "steps=8;4;2;1 reversals=12 average-last=8 start-offset=30",
    // "prior-sd=20 slope-sd=5 lapse=0.02 trials=40".
    SharedText rule;
    // Frames, where the view counts them: the refresh measured before the trial (Hz), the frames
    // that showed the pair and those of them that came later than 1.2 refresh intervals, when the
    // pair's first frame came and when it left (monotonic clock; no offset for an adjustment ended
    // by its record), and a forced choice's duration in whole frames at the measured refresh.
    std::optional<double> refreshHz;
    std::optional<int> frames, droppedFrames;
    std::optional<double> onsetSeconds, offsetSeconds;
    std::optional<int> durationFrames;
    // Whether those frames were swaps synchronised to the display (no: paced by a timer).
    std::optional<bool> vsync;
    // The last timing check of the screen before the trial (study/timing_check.h): when, the
    // refresh measured, the SD of its frame intervals (ms), its late intervals of all, and whether
    // its frames were synchronised.
    SharedText checkAt;
    std::optional<double> checkHz, checkSdMs;
    std::optional<int> checkLate, checkIntervals;
    std::optional<bool> checkVsync;
    // What the experimenter told of the display: the monitor's make and model, the luminances of
    // the surround and of the figure measured (cd/m²), and whether a chin rest was used.
    SharedText monitor;
    std::optional<double> surroundCdM2, figureCdM2;
    std::optional<bool> chinRest;
    // The exclusions the plan declared in advance ("rt-min=150 rt-max=3000 outlier-mad=3
    // exclude-poor-fits=yes"; study/plan.h), for yabane-report to apply.
    SharedText exclusions;
    // A browser's: its user agent, and whether one image pixel was one screen pixel.
    SharedText userAgent;
    std::optional<bool> pixelsExact;
    // Where the trial was run: "desktop" (the lab's program) or "browser"; empty in an earlier
    // version's file.
    SharedText setting;
    // The IDs a recruitment link gave ("STUDY_ID=6a1&SESSION_ID=b2", as a link's query writes
    // them), empty where none.
    SharedText linkIds;
    // Where the view watches it: how often the participant left the trial (full screen, the
    // window's focus or the page's visibility lost) and the seconds away in all.
    std::optional<int> focusLost;
    std::optional<double> awaySeconds;

    friend bool operator==(const Trial&, const Trial&) = default;

    // PSE - RegionLength, in pixels and in percent of RegionLength (none for a length of 0).
    std::int64_t errorPixels() const;
    std::optional<double> errorPercent() const;
};

// Degrees of visual angle subtended by a length in pixels, centred on the line of sight.
double visualAngleDegrees(double pixels, double pixelPitchMm, double viewingDistanceMm);

}  // namespace yabane
