/*
 * Turns results files into an analysis report. readInputs gathers trials into one Input, dropping
 * repeats across files and listing refused files instead of stopping; restrict and exclude then
 * narrow that Input in place, and betweenFactorOf reads a factor's levels from the trials it still
 * holds. reportFiles computes a single Analysis and makes the tables, figures and HTML page from
 * it, all in memory, so that they share the same numbers. writeReport is the step that saves them
 * to a folder.
 */
#include "tools/report.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include <sys/stat.h>

#include "analysis/analysis_tables.h"
#include "analysis/anova.h"
#include "analysis/fit_sentence.h"
#include "analysis/group_summary.h"
#include "analysis/methods/choice_analysis.h"
#include "analysis/methods_text.h"
#include "analysis/pairwise.h"
#include "analysis/participant_description.h"
#include "analysis/participant_summary.h"
#include "analysis/summary_choice.h"
#include "base/error.h"
#include "base/bounded_read.h"
#include "base/huge_pages.h"
#include "base/regular_file.h"
#include "base/unsafe_text.h"
#include "export/folder_save.h"
#include "results/decimal.h"
#include "results/results_columns.h"
#include "study/results_header.h"
#include "results/results_file.h"
#include "stimulus/vocabulary.h"
#include "tools/jspsych_data.h"

namespace yabane::report {

// Names at most five paths and counts the rest: seven paths give five names and "and 2 more". Both
// languages are built in the same loop, so they list the same files.
Words noTrialsWords(const std::vector<std::string>& paths)
{
    std::string japanese, english;
    for (std::size_t i = 0; i < paths.size() && i < 5; ++i) {
        japanese += (i ? "、" : "") + paths[i];
        english += (i ? ", " : "") + paths[i];
    }
    if (paths.size() > 5) {
        japanese += " ほか " + std::to_string(paths.size() - 5) + " ファイル";
        english += " and " + std::to_string(paths.size() - 5) + " more";
    }
    return {"報告する試行がありません（" + japanese + " に数える試行がありません）",
            "no trials to report (no trial that counts in " + english + ")"};
}

// Splits at the first '=', so a value may itself hold one: X=a=b is column X with the value a=b.
// An empty value is accepted and later matches empty cells. The check against resultsHeader() is
// what lets restrict look a column up without testing whether it was found.
Restriction restrictionOf(const std::string& text)
{
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        throw Error({"--only は 列=値 です（'" + echoed(text) + "'）",
                     "--only takes COLUMN=VALUE, not '" + echoed(text) + "'"});
    Restriction r{text.substr(0, equals), text.substr(equals + 1)};
    const auto& columns = resultsHeader();
    if (std::find(columns.begin(), columns.end(), r.column) == columns.end())
        throw Error({"--only の列 '" + echoed(r.column) + "' は記録ファイルの列ではありません",
                     "--only: '" + echoed(r.column) + "' is no column of a results file"});
    return r;
}

// Values given for one column are alternatives, while different columns must all agree: with A=1,
// A=2 and B=3 a trial stays when A is 1 or 2 and B is 3. Cells are compared as text, so 01 does
// not match a cell that reads 1. Returns how many trials were removed.
std::size_t restrict(Input& input, const std::vector<Restriction>& only)
{
    if (only.empty())
        return 0;
    // The layout is built from the same header restrictionOf checks against, so a column's index
    // in header() is also its index in the cells of each trial. A restriction made by hand with an
    // unknown column would give an index one past the last cell.
    const ResultsLayout layout(resultsHeader());
    const auto& columns = layout.header();
    std::map<std::size_t, std::vector<std::string>> allowed;  // by column, its values
    for (const auto& r : only)
        allowed[std::size_t(std::find(columns.begin(), columns.end(), r.column) - columns.begin())].push_back(r.value);
    const std::size_t before = input.trials.size();
    std::erase_if(input.trials, [&](const Trial& t) {
        const auto cells = layout.cells(t);
        return std::any_of(allowed.begin(), allowed.end(), [&](const auto& a) {
            return std::find(a.second.begin(), a.second.end(), cells[a.first]) == a.second.end();
        });
    });
    return before - input.trials.size();
}

// A name that is both a results column and a participants field is read from the results, and the
// participants files are then not consulted. The trials looked at are those still in the input, so
// a participant whose trials were all restricted away or excluded gets no level from a column.
BetweenFactor betweenFactorOf(const Input& input, const std::string& name)
{
    BetweenFactor between{name, {}};
    const ResultsLayout layout(resultsHeader());
    const auto& columns = layout.header();
    const auto column = std::find(columns.begin(), columns.end(), name);
    if (column != columns.end()) {
        const auto at = std::size_t(column - columns.begin());
        for (const Trial& t : input.trials) {
            const std::string value = layout.cells(t)[at];
            // emplace leaves an existing entry alone, so the participant's first trial sets the
            // level and each later trial is compared with it: the values A, A, B for one
            // participant throw at the third. The message can quote both because level still
            // points to the first.
            const auto [level, fresh] = between.levelOf.emplace(t.participant.str(), value);
            if (!fresh && level->second != value)
                throw Error({"--between " + echoed(name) + ": 参加者 " + echoed(t.participant.str()) + " の値が '" +
                                 echoed(level->second) + "' と '" + echoed(value) + "' の二つあります（参加者の間の要因は参加者ごとに一つの値です）",
                             "--between " + echoed(name) + ": participant " + echoed(t.participant.str()) +
                                 " has two values, '" + echoed(level->second) + "' and '" + echoed(value) +
                                 "' (a between-participants factor has one value a participant)"});
        }
        return between;
    }
    // A participant's row as describeParticipants takes it: the first of a session that measured,
    // else the first.
    bool field = false;
    // The loops go through the tables twice, first for rows whose session has trials, then for any
    // row. As emplace does not overwrite, the second pass only fills in participants the first one
    // left without a level, and within a pass the earlier file and row win.
    const auto recorded = recordedSessions(input.trials);
    for (const bool measuredOnly : {true, false})
        for (const ParticipantsTable& table : input.participantsFiles) {
            const auto f = std::find(table.fields.begin(), table.fields.end(), name);
            if (f == table.fields.end())
                continue;
            // Set as soon as one table has the field, even if none of its rows gives a level, so
            // the error below is kept for a name that no file knows.
            field = true;
            // A row can hold fewer answers than its table has fields. One too short to reach this
            // field is passed over, and the participant stays without a level unless another row
            // has an answer there.
            for (const auto& row : table.rows)
                if (std::size_t(f - table.fields.begin()) < row.answers.size() &&
                    (!measuredOnly || recorded.count({row.participant, row.session})))
                    between.levelOf.emplace(row.participant, row.answers[std::size_t(f - table.fields.begin())]);
        }
    if (!field)
        throw Error({"--between '" + echoed(name) + "' は記録ファイルの列でも参加者ファイルの項目でもありません",
                     "--between: '" + echoed(name) + "' is neither a column of the results files nor a field of "
                     "the participants files"});
    return between;
}

// The order of the two steps matters: fits are summarized from the trials the trial rules left, so
// a poor fit is judged without the trials already dropped. The records of both steps end up in
// input.exclusions, trial rules first, while input.excluded receives only the trials dropped by
// the first step.
void exclude(Input& input, const ExclusionRules& rules)
{
    if (!rules.any())
        return;
    // The trials are moved out here, so input.trials must not be read again until kept has been
    // moved back into it.
    Excluded byTrial = excludeTrials(std::move(input.trials), rules);
    input.exclusions = std::move(byTrial.exclusions);
    input.trials = std::move(byTrial.kept);
    input.excluded = std::move(byTrial.dropped);
    if (rules.poorFit) {
        // The summary has to be taken before the next statement moves the trials away.
        const auto summary = summarizeParticipants(input.trials);
        Excluded byFit = excludePoorFits(std::move(input.trials), summary);
        input.exclusions.insert(input.exclusions.end(), byFit.exclusions.begin(), byFit.exclusions.end());
        input.trials = std::move(byFit.kept);
    }
}

namespace {

// A trial's participant, session and number, hashed.
std::uint64_t trialHash(const Trial& t)
{
    // Multiplying the session's hash before the XOR keeps equal participant and session texts from
    // cancelling each other to zero. The cast through uint32_t gives a negative number a defined
    // value without filling the upper half with sign bits. Two trials can still share a hash, so
    // callers compare the trials themselves after a match.
    const std::uint64_t a = std::hash<std::string>{}(t.participant), b = std::hash<std::string>{}(t.session);
    return a ^ (b * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(std::uint32_t(t.number)) * 0xBF58476D1CE4E5B9ull);
}

// Compares only what identifies a trial, not what was recorded in it; whether two lines agree in
// full is asked with Trial's operator==. The number comes first because comparing integers is
// cheaper than comparing texts.
bool sameTrial(const Trial& a, const Trial& b)
{
    return a.number == b.number && a.participant == b.participant && a.session == b.session;
}

// Which lines repeat an earlier line of the same file whole (void lines apart): found by sorting
// the lines' trial hashes, each compared only with the different lines of its trial before it.
std::vector<bool> repeatedLines(const std::vector<Trial>& lines)
{
    // Each key pairs a hash with a line index, so sorting brings the lines of a trial together and
    // keeps them in file order among themselves. That order is what makes the earliest copy the
    // one that stays unmarked.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
    keys.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].status != TrialStatus::Void)
            keys.push_back({trialHash(lines[i]), std::uint32_t(i)});
    std::sort(keys.begin(), keys.end());
    std::vector<bool> repeated(lines.size(), false);
    std::vector<std::uint32_t> distinct;
    // Takes one run of equal hashes at a time, [from, to). If a run holds lines x, y, x, then x
    // and y go into distinct and only the third is marked. A line of the same trial with other
    // contents is therefore not a repeat, and neither is one that merely shares the hash, since
    // whole lines are compared.
    for (std::size_t from = 0; from < keys.size();) {
        std::size_t to = from;
        while (to < keys.size() && keys[to].first == keys[from].first)
            ++to;
        distinct.clear();
        for (std::size_t k = from; k < to; ++k) {
            const Trial& line = lines[keys[k].second];
            const bool again = std::any_of(distinct.begin(), distinct.end(),
                                           [&](std::uint32_t d) { return lines[d] == line; });
            if (again)
                repeated[keys[k].second] = true;
            else
                distinct.push_back(keys[k].second);
        }
        from = to;
    }
    return repeated;
}

// A results file's lines, or a jsPsych export's (tools/jspsych_data.h), said with how many of its
// rows were taken.
std::vector<Trial> linesOf(const std::string& path, std::vector<DamagedLine>& damaged, std::vector<int>& numbers,
                           std::vector<std::string>& warnings, Language language)
{
    if (!notAFile(path)) {
        std::ifstream in(path, std::ios::binary);
        // Only the first 4096 bytes are read to recognise an export; the string is then cut to
        // what arrived, so a short file is not judged with trailing NUL bytes.
        std::string start(4096, '\0');
        in.read(start.data(), std::streamsize(start.size()));
        start.resize(std::size_t(in.gcount()));
        if (isJsPsychExport(start)) {
            // A file shorter than the 4096 bytes asked for leaves the stream in a failed state, in
            // which seekg would not move it, so the state is cleared before going back to the
            // start.
            in.clear();
            in.seekg(0);
            // The whole export is held in memory, hence the limit: 1 << 30 bytes is 1 GiB. An
            // empty result is reported as a file over that size, which refuses the file rather
            // than reading part of it.
            const auto bytes = readAtMost(in, std::size_t{1} << 30);
            if (!bytes)
                throw FileReadError(path, Words{"1 GiB より大きいファイルです", "it is larger than 1 GiB"});
            // When this finds no export after all, control falls through to the plain reader at
            // the end, which opens the path afresh.
            if (const auto data = readJsPsychExport(*bytes, path)) {
                warnings.push_back(language == Language::Japanese
                                       ? "jsPsych のデータ " + path + " の " + std::to_string(data->taken) +
                                             " 行を試行として読み、ほかの " + std::to_string(data->skipped) +
                                             " 行（試行でない部分）を飛ばしました"
                                       : "the jsPsych data " + path + ": " + std::to_string(data->taken) +
                                             (data->taken == 1 ? " row" : " rows") + " read as trials, " +
                                             std::to_string(data->skipped) + " other rows skipped");
                // The extracted rows are already in the form of a results file, so they go through
                // the same reader as one, and damaged lines and line numbers are collected in the
                // same way for both kinds of input.
                std::istringstream text(data->resultsText);
                ResultsLayout layout;
                std::vector<Trial> lines;
                int number = 0;
                ResultsFile::read(text, path, layout, lines, damaged, number, &numbers);
                return lines;
            }
        }
    }
    return readResultsLines(path, &damaged, &numbers);
}

}  // namespace

namespace {

// Reads the inputs in turn: each results file's lines matched against the files before it, each
// participants file once; then the voids applied across them all (finish).
class InputReader {
public:
    explicit InputReader(Language language) : language_(language) {}

    // A participants file, once by the file it is (a link or a second name reads as the same);
    // named: given among the inputs, so that one missing is said.
    void participantsFile(const std::string& path, bool named)
    {
        // stat follows links, so the device and inode below belong to the file itself, whichever
        // name led to it. A missing file is reported only when the user listed it; the one looked
        // for beside a results file may simply not exist, and that passes in silence.
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0) {
            if (named)
                input_.refused.push_back(messageWithCause(
                    Error({"参加者ファイル " + path + " を開けません", "cannot open the participants file " + path},
                          std::strerror(errno)),
                    language_));
            return;
        }
        // The file is marked before it is read, so one that is refused is neither tried nor
        // reported a second time. A missing file returns earlier and is not marked, so listing it
        // by name after its results file still reports it.
        if (!participantsRead_.insert({st.st_dev, st.st_ino}).second)
            return;
        try {
            // If readParticipants throws, push_back has not run, so a refused file leaves no
            // half-filled table behind, and back() in the next lines is the table just read.
            input_.participantsFiles.push_back(readParticipants(path));
            for (const Words& said : input_.participantsFiles.back().leftOut)
                input_.warnings.push_back(said.in(language_));
        } catch (const Error& e) {
            input_.refused.push_back(messageWithCause(e, language_));
        }
    }

    // A results file (or a jsPsych export) and the participants file beside it; later: another
    // file follows, which may share its trials.
    void resultsFile(const std::string& path, bool later)
    {
        // A file counts whole or not at all: an Error from reading or matching leaves read_ and
        // seen_ as they were, puts the file among the refused and also keeps the participants file
        // beside it from being looked for. Only Error is caught, so other exceptions still end the
        // run.
        try {
            std::vector<DamagedLine> damaged;
            Read own{path, {}, {}};
            own.lines = linesOf(path, damaged, own.numbers, input_.warnings, language_);
            // match comes before this file's trials enter seen_, because it looks for them in
            // earlier files only. It also closes the gaps in own.lines, so the indexes stored in
            // seen_ below are the final ones.
            const Matched matched = match(own);
            // Only a later file can share a trial with this one: the last is not looked up.
            if (later)
                for (std::size_t i = 0; i < own.lines.size(); ++i)
                    if (own.lines[i].status != TrialStatus::Void)
                        seen_.emplace(trialHash(own.lines[i]), Seen{std::uint32_t(read_.size()), std::uint32_t(i)});
            warn(path, matched, own.lines.empty(), damaged);
            // The entries added to seen_ name this file by the size read_ had before this push, so
            // nothing else may be added to read_ in between.
            read_.push_back(std::move(own));
            participantsFile(participantsPathFor(path), false);
        } catch (const Error& e) {
            input_.refused.push_back(messageWithCause(e, language_));
        }
    }

    // A void line takes back its trial whichever file holds it (a backup beside the file that
    // voided it). Each file's lines are moved on and let go.
    Input finish() &&
    {
        // The entries point at lines that are about to be moved away, so the table is of no more
        // use, and dropping it first gives back its memory before the trials are gathered.
        seen_.clear();
        // All voids are collected before any file is sorted. The two loops cannot be joined: a
        // void in the last file may take back a trial of the first, which would by then have been
        // passed on as valid.
        VoidedTrials voided;
        for (const auto& file : read_)
            voided.merge(voidedTrials(file.lines));
        for (auto& file : read_) {
            SortedLines sorted = sortLines(std::move(file.lines), voided);
            // Assigning an empty vector releases the line numbers now; they were needed only for
            // the messages of match.
            file.numbers = {};
            // While no valid trial has been gathered the file's vector is taken over whole, so a
            // single large file costs no second array. Later files are appended by moving their
            // trials one at a time, in the order the files were read.
            if (input_.trials.empty())
                input_.trials = std::move(sorted.valid);
            else
                input_.trials.insert(input_.trials.end(), std::make_move_iterator(sorted.valid.begin()),
                                     std::make_move_iterator(sorted.valid.end()));
            input_.practice.insert(input_.practice.end(), std::make_move_iterator(sorted.practice.begin()),
                                   std::make_move_iterator(sorted.practice.end()));
            input_.voided += sorted.voidLines;
        }
        // input_ is a member, so a plain return would copy all the trials; the && on finish means
        // the reader is given up by this call.
        return std::move(input_);
    }

private:
    // A file's lines, kept until every file is read.
    struct Read {
        std::string path;
        std::vector<Trial> lines;
        // Runs parallel to lines: numbers[i] is the line in the file where lines[i] was read.
        // match must shorten and shift both together, or its messages would name the wrong line.
        std::vector<int> numbers;
    };
    // Where a trial a later file may share was read: the file and line.
    struct Seen {
        // Positions rather than pointers, so they hold when read_ grows: file indexes read_, and
        // index the lines of that file as match left them.
        std::uint32_t file, index;
    };
    struct Matched {
        // Both count lines that were dropped, shared for those equal to a trial of an earlier file
        // and twice for repeats within the file. They are kept for the wording in warn.
        int shared = 0, twice = 0;
    };

    // Keeps the file's lines that are its own: a line it holds twice (a file pasted onto itself)
    // counts once; a trial an earlier file holds too counts once when the two are equal. Throws
    // Error naming both when they differ. The lines stay where they were read.
    Matched match(Read& own) const
    {
        Matched m;
        // The next place to write, which never runs ahead of i. If the second of three lines is a
        // repeat, the third moves into the second place and kept ends at 2.
        std::size_t kept = 0;
        // Worked out before any line moves, since its indexes are those of the lines as read.
        const std::vector<bool> repeated = repeatedLines(own.lines);
        for (std::size_t i = 0; i < own.lines.size(); ++i) {
            Trial& t = own.lines[i];
            if (repeated[i]) {
                ++m.twice;
                continue;
            }
            // A void line is neither marked as repeated nor looked up, so it is kept even when
            // another file holds it too. For other lines the hash only narrows the search, and
            // sameTrial settles whether a candidate is the same trial.
            const Seen* first = nullptr;
            if (t.status != TrialStatus::Void && !seen_.empty())
                for (auto [at, end] = seen_.equal_range(trialHash(t)); at != end && !first; ++at)
                    if (sameTrial(read_[at->second.file].lines[at->second.index], t))
                        first = &at->second;
            if (!first) {
                // While nothing has been dropped a line is already in its place, and moving a
                // trial onto itself could leave its texts empty.
                if (kept != i) {
                    own.lines[kept] = std::move(t);
                    own.numbers[kept] = own.numbers[i];
                }
                ++kept;
                continue;
            }
            const Read& there = read_[first->file];
            // Here the trial is known to an earlier file, and only the contents are in question.
            // Equal ones drop this copy, so the earlier file's line is the one kept; different
            // ones refuse the whole of this file, as nothing tells which record is right.
            if (there.lines[first->index] == t) {
                ++m.shared;
                continue;
            }
            const std::string here = std::to_string(own.numbers[i]);
            const std::string thereLine = std::to_string(there.numbers[first->index]);
            throw Error({"記録ファイル " + own.path + " の " + here + " 行目は " + there.path + " の " + thereLine +
                             " 行目と同じ試行（参加者 " + t.participant + "、試行 " + std::to_string(t.number) +
                             "）ですが、中身が違います",
                         "line " + here + " of the results file " + own.path + " is the trial of line " + thereLine +
                             " of " + there.path + " (participant " + t.participant + ", trial " +
                             std::to_string(t.number) + ") with other contents"},
                        "the same participant, session and trial number");
        }
        // Cuts off the tail, which still holds dropped lines and trials that were moved forward.
        own.lines.resize(kept);
        own.numbers.resize(kept);
        return m;
    }

    // What the file's reading counted once, left out, or found none of.
    void warn(const std::string& path, const Matched& m, bool none, const std::vector<DamagedLine>& damaged)
    {
        // Each kind of finding gives one warning a file with its count, except damaged lines,
        // which are named one by one with their reason so that they can be found in the file.
        const bool japanese = language_ == Language::Japanese;
        if (m.twice)
            input_.warnings.push_back(japanese ? "記録ファイル " + path + " には同じ試行の行が重ねてあり、" +
                                                     std::to_string(m.twice) + " 行を 1 度だけ数えました"
                                               : "the results file " + path + " holds " + std::to_string(m.twice) +
                                                     (m.twice == 1 ? " line" : " lines") +
                                                     " of a trial it holds already, counted once");
        if (m.shared)
            input_.warnings.push_back(japanese ? "記録ファイル " + path + " の " + std::to_string(m.shared) +
                                                     " 試行はほかのファイルと同じなので 1 度だけ数えました"
                                               : std::to_string(m.shared) + " trials of the results file " + path +
                                                     " are in another file too and are counted once");
        // none is judged after match has dropped repeats, so the counts must be zero too: a backup
        // whose 40 trials are all in an earlier file has no lines left, but it is not an empty
        // file and gets only the warning about shared trials.
        if (none && damaged.empty() && !m.shared && !m.twice)
            input_.warnings.push_back(japanese ? "記録ファイル " + path + " には試行の行がありません（空か、見出しだけです）"
                                               : "the results file " + path +
                                                     " holds no line of a trial (it is empty, or a header only)");
        for (const auto& d : damaged)
            input_.warnings.push_back(japanese ? "記録ファイル " + path + " の " + std::to_string(d.line) +
                                                     " 行目は読めないので除きました（" + d.why.japanese + "）"
                                               : "line " + std::to_string(d.line) + " of the results file " + path +
                                                     " cannot be read and is left out (" + d.why.english + ")");
    }

    Language language_;
    Input input_;
    // Holds accepted files only, in the order they were read. Its lines stay in memory until
    // finish, because a later file's trials are compared with them in full.
    std::vector<Read> read_;
    // Each trial a later file may share, by the hash of its participant, session and number.
    std::unordered_multimap<std::uint64_t, Seen> seen_;
    // Device and inode of each participants file that was tried, whether or not it could be read.
    std::set<std::pair<dev_t, ino_t>> participantsRead_;
};

}  // namespace

// The order of the paths decides which of two equal trials is kept and which of two conflicting
// files is refused: the earlier one stays. The ending .participants.csv alone chooses the reader.
// For the last path the second argument is false, which spares the work of indexing trials that no
// further file can share.
Input readInputs(const std::vector<std::string>& paths, Language language)
{
    InputReader reader(language);
    for (std::size_t p = 0; p < paths.size(); ++p) {
        if (paths[p].ends_with(".participants.csv"))
            reader.participantsFile(paths[p], true);
        else
            reader.resultsFile(paths[p], p + 1 < paths.size());
    }
    return std::move(reader).finish();
}

namespace {

// The page's words, Japanese and English.
struct Words {
    // From here on this type hides the Words that the errors above are built from. It holds bare
    // pointers and owns nothing, so it is meant for literals.
    const char* japanese;
    const char* english;
};

// Returns a std::string and not a pointer, so that the sections can join the result to literals
// with +.
std::string say(Language language, Words w)
{
    return language == Language::Japanese ? w.japanese : w.english;
}

// The text as HTML; what cannot be shown as it stands (a NUL, a byte that is not UTF-8, a direction
// control from a file) is written out, line by line.
std::string escaped(const std::string& text)
{
    // The text goes through visibleText line by line so that its line breaks survive. The loop
    // runs while from <= size(), which gives a text ending in a newline one last empty line: "a\n"
    // yields "a", the newline, then nothing, and comes out unchanged.
    std::string shown;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        shown += visibleText(std::string_view(text).substr(from, end - from));
        if (end < text.size())
            shown += '\n';
        from = end + 1;
    }
    // Markup is escaped second, so nothing visibleText wrote can be taken for a tag. Double quotes
    // are replaced as well, which the alt attributes need; single quotes are not, so an attribute
    // holding this text has to use double quotes.
    std::string out;
    for (char c : shown)
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    return out;
}

std::string base64(const std::string& bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every three bytes begun take four digits: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
        // Packs up to three bytes into 24 bits, with zeros for the missing ones, then reads them
        // as four groups of six. With one byte left, "M" (0x4D), v is 0x4D0000, the first two
        // groups are 19 and 16, and the rest is padding: "TQ==". The cast to unsigned char keeps
        // bytes above 127 from spreading sign bits over v.
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = v << 8 | (k < left ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= left ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::string rounded(const std::optional<double>& v, int decimals = 2)
{
    // A value that could not be computed shows as a dash, so it cannot be mistaken for a zero.
    return v ? shownDecimal(*v, decimals) : "–";
}

std::string pText(const std::optional<double>& p)
{
    // The result is HTML already, with its "<" escaped, so it goes into a cell as it is. A p of
    // 0.0004 is shown as below .001, while exactly 0.001 is written out with three decimals.
    if (!p)
        return "–";
    return *p < 0.001 ? "&lt; .001" : fixedDecimal(*p, 3);
}

std::string kindName(int kind, Language language)
{
    const auto* words = choiceWords(kFigureKindTable, kind);
    // A kind the table does not know is shown by its number, so an unexpected value still appears
    // on the page instead of stopping the report.
    if (!words)
        return std::to_string(kind);
    return std::string(language == Language::Japanese ? words->japanese : words->english);
}

// A factor as the page names it: its words in the page's language ("矢羽の角度", "fin angle").
std::string factorLabel(const AnovaFactor& factor, Language language)
{
    // A factor is the method, a numeric field or, with neither set, the figure kind. levelLabel
    // tests in the same order, and the two must agree, or a level would be worded as belonging to
    // another factor.
    if (factor.method)
        return language == Language::Japanese ? "測定法" : "method";
    if (!factor.field)
        return language == Language::Japanese ? "図形の種類" : "figure kind";
    const FieldWords& words = fieldWords(*factor.field);
    return std::string(language == Language::Japanese ? words.japanese : words.english);
}

// An effect as the page names it: "図形の種類 × 矢羽の角度", the between factor by its name.
std::string effectLabel(const Anova& anova, const AnovaEffect& effect, Language language)
{
    // Starts with the between factor's name if the effect has it, then joins the within factors
    // with "×"; the separator is left out only while the text is still empty. The name comes from
    // the user and is not escaped here, so callers escape the finished label.
    std::string out = effect.between ? anova.betweenName : std::string();
    for (std::size_t f : effect.factors)
        out += (out.empty() ? "" : " × ") + factorLabel(anova.factors[f], language);
    return out;
}

// A factor's level as the page names it: a kind's or method's words, a field's value with its unit.
std::string levelLabel(const AnovaFactor& factor, std::int32_t level, Language language)
{
    // The same integer means different things by factor: a Method's value, a figure kind, or a
    // field's value, which alone is shown as a number with its unit.
    if (factor.method)
        return methodWords(static_cast<Method>(level)).in(language);
    if (!factor.field)
        return kindName(level, language);
    return std::to_string(level) + std::string(fieldWords(*factor.field).unit);
}

// Names a condition by its figure kind and by those fields alone that vary among the conditions
// given to the constructor. It must therefore be built from all the conditions that will be
// labelled: two that differ only in a field constant in that set would get the same label.
class ConditionLabel {
public:
    ConditionLabel(const std::vector<Condition>& conditions, Language language)
        : fields_(varyingFields(conditions)), language_(language)
    {}
    // In the page's language, a forced choice's naming its method: "内向図形, 矢羽の角度 40°（恒常法）",
    // "inward, fin angle 40° (constant stimuli)".
    std::string operator()(const Condition& c, Method method = Method::Adjustment) const
    {
        std::string out = kindName(c.figureKind, language_);
        for (auto f : fields_) {
            const FieldWords& w = fieldWords(f);
            out += ", " + std::string(language_ == Language::Japanese ? w.japanese : w.english) + " " +
                   std::to_string(c.field(f)) + std::string(w.unit);
        }
        // Adjustment cells carry no method name. A forced choice's does, which keeps apart the
        // rows of one condition measured with both.
        if (isForcedChoice(method))
            out += language_ == Language::Japanese ? "（" + methodWords(method).japanese + "）"
                                                   : " (" + methodWords(method).english + ")";
        // Comes back escaped, so the tables put it into their cells without further work.
        return escaped(out);
    }

private:
    std::vector<IntegerField> fields_;
    Language language_;
};

// The cells are taken as HTML and not escaped, since some hold markup such as the sub tags of the
// headings. Whoever passes text from a file or the command line has to escape it first.
std::string row(const std::vector<std::string>& cells, const char* tag = "td")
{
    const std::string_view name(tag);
    // The exact length, so the row is allocated once: 10 for "<tr>" and "</tr>\n", and for each
    // cell its text, the tag name twice and five brackets and slashes. Two td cells "a" and "b"
    // give 10 + 2 * (1 + 4 + 5) = 30.
    std::size_t size = 10;
    for (const auto& c : cells)
        size += c.size() + 2 * name.size() + 5;
    std::string out;
    out.reserve(size);
    out += "<tr>";
    for (const auto& c : cells) {
        out.append("<").append(name).append(">").append(c).append("</").append(name).append(">");
    }
    return out + "</tr>\n";
}

struct Figure {
    std::string stem;  // file name without the extension
    std::string title;
    FigureContent content;
};

std::string interval(const std::optional<Interval>& i)
{
    // Both ends are missing together, so one dash stands for the whole interval.
    if (!i)
        return "–";
    return "[" + shownDecimal(i->low, 2) + ", " + shownDecimal(i->high, 2) + "]";
}

// Each participant's figures are named by the participant: "figure-participant-P01". What a
// file name cannot hold safely (anything but letters, digits, '-', '_' and '.', or a name that
// starts with '.') becomes '_', and a name that two participants would share takes "-2", "-3".
std::vector<std::string> stemsOf(const std::vector<std::string>& names)
{
    std::vector<std::string> stems;
    std::set<std::string> taken;
    for (const auto& name : names) {
        // Works byte by byte, so a character of several UTF-8 bytes can become several
        // underscores. A leading '.' is replaced because safe is still empty at that point: ".x"
        // becomes "_x".
        std::string safe;
        for (unsigned char c : name)
            safe += std::isalnum(c) || c == '-' || c == '_' || (c == '.' && !safe.empty()) ? char(c) : '_';
        if (safe.empty())
            safe = "_";
        // insert reports whether the stem was still free, and the loop tries suffixes until one
        // is. The names "A/B" and "A_B" both reduce to A_B, so the first gets that stem and the
        // second A_B-2. The result depends on the order of the names.
        std::string stem = "figure-participant-" + safe;
        for (int n = 2; !taken.insert(stem).second; ++n)
            stem = "figure-participant-" + safe + "-" + std::to_string(n);
        stems.push_back(stem);
    }
    return stems;
}

// Each level of the between factor (ascending) and its participants' group table.
std::vector<std::pair<std::string, std::vector<GroupCondition>>> groupsByLevel(
    const std::vector<ParticipantCondition>& participants, const std::optional<BetweenFactor>& between)
{
    std::vector<std::pair<std::string, std::vector<GroupCondition>>> out;
    if (!between)
        return out;
    // The map sorts levels as text, so "10" comes before "9". Participants with no level, or an
    // empty one, are in none of the tables, though they still count in the overall group.
    std::map<std::string, std::vector<ParticipantCondition>> rows;
    for (const auto& p : participants) {
        const auto level = between->levelOf.find(p.participant);
        if (level != between->levelOf.end() && !level->second.empty())
            rows[level->second].push_back(p);
    }
    // Each level is summarized from its own participants alone, so the tests and adjusted p values
    // of its table do not draw on the other levels.
    for (const auto& [level, own] : rows)
        out.push_back({level, summarizeGroup(own)});
    return out;
}

// The second column of by-participant tables holds the condition's label and is set left like the
// first, as the other columns are numbers. The pre-wrap of .methods keeps the line breaks of the
// methods text, which is put on the page as one paragraph.
constexpr const char* kStyle =
    "body{font-family:IPAPGothic,'Noto Sans CJK JP',sans-serif;margin:2em;max-width:72em;color:#111}"
    "table{border-collapse:collapse;margin:0.5em 0 1.5em;display:block;overflow-x:auto;max-width:100%}"
    "td,th{border:1px solid #999;padding:0.2em 0.5em;text-align:right;white-space:nowrap}"
    ".by-participant td:nth-child(2){text-align:left}"
    "td:first-child,th:first-child{text-align:left}"
    "img{max-width:100%;border:1px solid #ddd}"
    ".methods{white-space:pre-wrap;line-height:1.6}";

// What the tables, figures and page are made of: the trials analysed, once.
struct Analysis {
    std::vector<ParticipantCondition> participants;
    std::vector<GroupCondition> group;
    // Must not change once pairs is made, since each comparison points at its design here. Moving
    // the whole struct keeps those pointers good, because a moved vector keeps its elements where
    // they are; in a copy they would still point into the original.
    std::vector<Anova> designs;
    std::vector<PairwiseComparison> pairs;  // pointing into designs
    MethodsText methods;
    std::vector<std::pair<std::string, std::vector<GroupCondition>>> byLevel;  // --between's levels
    std::vector<std::string> names;  // the participants in the order of their first trial
};

Analysis analysed(const Input& input, const Settings& settings)
{
    Analysis a;
    // The participant summaries come first because the group table, the designs, the pairs and the
    // levels are all derived from them. The trials themselves are used again only for the methods
    // text.
    a.participants = summarizeParticipants(input.trials);
    a.group = summarizeGroup(a.participants);
    // Without a between factor a null pointer is passed, and groupsByLevel below then returns an
    // empty list, so the page shows the overall group table alone.
    a.designs = anovasByDesign(a.participants, settings.between ? &*settings.between : nullptr);
    a.pairs = pairwiseComparisons(a.designs, a.participants);
    // The text is given the same counts, exclusions and unfitted cells that the page reports, so
    // that the prose agrees with the tables.
    a.methods = methodsText(input.trials,
                            {input.practice, input.voided, input.participantsFiles,
                             exclusionsWords(toldOf(settings.exclusions, input.trials, input.exclusions), input.exclusions),
                             unfittedCellsWords(a.participants)});
    a.byLevel = groupsByLevel(a.participants, settings.between);
    // The summary's rows are each participant's in turn.
    for (const auto& p : a.participants)
        if (a.names.empty() || a.names.back() != p.participant)
            a.names.push_back(p.participant);
    return a;
}

// The page's sections, in its order.
void pageHead(std::string& page, const Input& input, const Settings& settings, const Analysis& a, const ConditionLabel&)
{
    const Language lang = settings.language;
    const auto& names = a.names;
    // Assigns where the other sections append, so this section has to run first or it would wipe
    // out what they wrote.
    page = "<!DOCTYPE html>\n<html lang=\"" + say(lang, {"ja", "en"}) +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                       say(lang, {"yabane 解析報告", "yabane analysis report"}) + "</title>\n<style>" + kStyle +
                       "</style>\n</head>\n<body>\n<h1>" + say(lang, {"解析報告", "Analysis report"}) + "</h1>\n";
    page += "<p>" + say(lang, {"記録ファイル: ", "Results files: "});
    for (std::size_t i = 0; i < settings.inputs.size(); ++i)
        page += (i ? ", " : "") + escaped(settings.inputs[i]);
    page += "<br>" + say(lang, {"参加者 ", "Participants: "}) + std::to_string(names.size()) +
            say(lang, {" 名、有効な試行 ", ", valid trials: "}) + std::to_string(input.trials.size()) +
            say(lang, {"（練習試行と取り消された試行を除く）", " (practice and voided trials left out)"}) + "</p>\n";
    // Refusals and warnings go on the page itself, so a report made from part of its inputs says
    // so to anyone who reads it later.
    for (const auto& r : input.refused)
        page += "<p><strong>" + say(lang, {"読めなかったファイル: ", "File refused: "}) + "</strong>" + escaped(r) +
                "</p>\n";
    for (const auto& w : input.warnings)
        page += "<p>" + escaped(w) + "</p>\n";
    // Restrictions are listed as they were given, as in "A=1, A=2", and escaped once after
    // joining, since the values come from the command line.
    if (!settings.only.empty()) {
        std::string which;
        for (const auto& r : settings.only)
            which += (which.empty() ? "" : ", ") + r.column + "=" + r.value;
        page += "<p><strong>" + say(lang, {"試行を限りました: ", "Trials restricted to: "}) + "</strong>" +
                escaped(which) + "</p>\n";
    }
}

void groupSection(std::string& page, const Input&, const Settings& settings, const Analysis& a, const ConditionLabel& label)
{
    const Language lang = settings.language;
    const auto& group = a.group;
    const auto& byLevel = a.byLevel;
    // The group's table, and one a level of the between factor.
    const auto groupTable = [&](const std::string& heading, const std::vector<GroupCondition>& rows) {
        // The heading is inserted as HTML, so names and levels in it are escaped where it is put
        // together. The header row and the rows below must keep the same 13 columns.
        page += "<h2>" + heading + "</h2>\n<table>\n" +
                row({say(lang, {"条件", "Condition"}), "N", say(lang, {"錯視量 (%)", "Illusion (%)"}), "SD", "SE",
                     say(lang, {"95 % 信頼区間", "95 % CI"}), "t", "df", "p", "p<sub>Holm</sub>", "d<sub>z</sub>",
                     "PSE (px)", say(lang, {"PSE の 95 % 信頼区間", "PSE 95 % CI"})},
                    "th");
        for (const auto& g : rows) {
            // t, df, p and dz all come from errorTest and turn into dashes together when no test
            // could be made, while the mean may still be shown.
            page += row({label(g.condition, g.method), std::to_string(g.errorPercent.n), rounded(g.errorPercent.mean),
                         rounded(g.errorPercent.sd), rounded(g.errorPercent.se), interval(g.errorInterval),
                         g.errorTest ? shownDecimal(g.errorTest->t, 2) : "–",
                         g.errorTest ? std::to_string(g.errorTest->df) : "–",
                         pText(g.errorTest ? std::optional(g.errorTest->p) : std::nullopt), pText(g.holmP),
                         g.errorTest ? shownDecimal(g.errorTest->dz, 2) : "–", rounded(g.pse.mean),
                         interval(g.pseInterval)});
        }
        page += "</table>\n";
    };
    groupTable(say(lang, {"群（参加者ごとの平均を 1 つと数える）", "Group (each participant's mean counted once)"}),
               group);
    // settings.between is read here without a test: byLevel has entries only when the factor is
    // set, so without one the loop body does not run.
    for (const auto& [level, rows] : byLevel)
        groupTable(say(lang, {"群：", "Group: "}) + escaped(settings.between->name) + " = " + escaped(level), rows);
}

void anovaSection(std::string& page, const Input&, const Settings& settings, const Analysis& a, const ConditionLabel& label)
{
    const Language lang = settings.language;
    const auto& designs = a.designs;
    // One analysis a design: each method's cells alone, unless every condition had every method.
    for (const Anova& anova : designs) {
        // The heading tells a mixed design from a purely repeated one by whether betweenName is
        // empty. The method is added only when there are several designs, as with a single one
        // there is nothing to tell apart.
        page +=
            "<h2>" +
            (anova.betweenName.empty()
                 ? say(lang, {"反復測定分散分析（錯視量 %）", "Repeated-measures ANOVA (illusion, %)"})
                 : say(lang, {"混合計画の分散分析（錯視量 %、参加者間 ", "Mixed ANOVA (illusion, %; between participants: "}) +
                       escaped(anova.betweenName) + say(lang, {"）", ")"})) +
            (anova.method && designs.size() > 1 ? say(lang, {"：", ": "}) + methodWords(*anova.method).in(lang) : "") +
            "</h2>\n";
        // Each status writes something, a table or the reason there is none, so that a heading is
        // not left without an explanation.
        switch (anova.status) {
        case AnovaStatus::Done:
            page += "<table>\n" + row({say(lang, {"効果", "Effect"}), "df<sub>1</sub>", "df<sub>2</sub>", "F", "p",
                                       say(lang, {"偏 η²", "partial η²"}), say(lang, {"一般化 η²", "generalized η²"}),
                                       "ε<sub>GG</sub>", "p<sub>GG</sub>", "ε<sub>HF</sub>", "p<sub>HF</sub>",
                                       "Mauchly W", say(lang, {"Mauchly の p", "Mauchly p"})},
                                      "th");
            for (const auto& e : anova.effects)
                page += row({escaped(effectLabel(anova, e, lang)), std::to_string(e.df1), std::to_string(e.df2), rounded(e.f),
                             pText(e.p), rounded(e.partialEtaSquared, 3), rounded(e.generalizedEtaSquared, 3),
                             rounded(e.epsilon, 3), pText(e.correctedP), rounded(e.hfEpsilon, 3), pText(e.hfP),
                             rounded(e.mauchlyW, 3), pText(e.mauchlyP)});
            page += "</table>\n";
            // The sentence reads settings.between, so missingLevel may hold names only when a
            // between factor was given.
            if (!anova.missingLevel.empty()) {
                std::string who;
                for (const auto& p : anova.missingLevel)
                    who += (who.empty() ? "" : ", ") + escaped(p);
                page += "<p>" +
                        (lang == Language::Japanese
                             ? escaped(settings.between->name) + " の値がないので分散分析から除いた参加者: "
                             : "Left out of the ANOVA for want of a value of " + escaped(settings.between->name) +
                                   ": ") +
                        who + "</p>\n";
            }
            // Effects with a reason in notComputed get a sentence below the table, which explains
            // the dashes in their row.
            for (const auto& e : anova.effects)
                if (e.notComputed)
                    page += "<p>" + escaped(effectLabel(anova, e, lang)) + say(lang, {"：", ": "}) +
                            escaped(e.notComputed->in(lang)) + say(lang, {"。", "."}) + "</p>\n";
            break;
        case AnovaStatus::TooFewParticipants:
            page += "<p>" +
                    say(lang, {"参加者が 2 名に満たないので分散分析はしていません。",
                               "No ANOVA: fewer than two participants."}) +
                    "</p>\n";
            break;
        case AnovaStatus::NoFactor:
            page +=
                "<p>" +
                say(lang, {"条件が 1 つだけなので分散分析はしていません。", "No ANOVA: there is only one condition."}) +
                "</p>\n";
            break;
        case AnovaStatus::Incomplete:
            page += "<p>" +
                    say(lang, {"計画が完全でないので分散分析はしていません。欠けているセル:",
                               "No ANOVA: the design is not complete. Missing cells:"}) +
                    "</p>\n<ul>\n";
            // Names each empty cell by participant and condition, so that the user can see which
            // trials to add or whom to leave out. The label is escaped already; the participant is
            // escaped here.
            for (const auto& m : anova.missing)
                page += "<li>" + escaped(m.participant) + ": " + label(m.condition, m.method) + "</li>\n";
            page += "</ul>\n";
            break;
        }
    }
}

void pairsSection(std::string& page, const Input&, const Settings& settings, const Analysis& a, const ConditionLabel&)
{
    const Language lang = settings.language;
    const auto& designs = a.designs;
    const auto& pairs = a.pairs;
    // With no comparison the section is left out altogether, heading included.
    if (!pairs.empty()) {
        page += "<h2>" +
                say(lang, {"水準の対比較（対応のある t 検定、Holm で補正）",
                           "Pairs of levels (paired t tests, Holm-adjusted)"}) +
                "</h2>\n<table>\n" +
                row({say(lang, {"要因", "Factor"}), say(lang, {"対", "Pair"}), say(lang, {"差 (%)", "Difference (%)"}),
                     say(lang, {"95 % 信頼区間", "95 % CI"}), "t", "df", "p", "p<sub>Holm</sub>", "d<sub>z</sub>"},
                    "th");
        for (const auto& c : pairs) {
            // The comparison stores a pointer to its design and the factor's index in it, which is
            // why the Analysis must still hold its designs when the page is written. The levels
            // are plain integers that only this factor can put into words.
            const AnovaFactor& f = c.design->factors[c.factor];
            const std::string design = c.design->method && designs.size() > 1
                                           ? "（" + methodWords(*c.design->method).in(lang) + "）"
                                           : std::string();
            page +=
                row({escaped(factorLabel(f, lang) + design),
                     escaped(levelLabel(f, c.first, lang) + " − " + levelLabel(f, c.second, lang)),
                     rounded(c.difference.mean), interval(c.interval), c.test ? shownDecimal(c.test->t, 2) : "–",
                     c.test ? std::to_string(c.test->df) : "–", pText(c.test ? std::optional(c.test->p) : std::nullopt),
                     pText(c.holmP), c.test ? shownDecimal(c.test->dz, 2) : "–"});
        }
        page += "</table>\n";
    }
}

void exclusionsSection(std::string& page, const Input& input, const Settings& settings, const Analysis&, const ConditionLabel&)
{
    const Language lang = settings.language;
    // Tests the rules and not their outcome: when rules were applied and nothing was excluded, the
    // page still says so, and only the table is left out.
    if (settings.exclusions.applied.any()) {
        page += "<h2>" + say(lang, {"除外", "Exclusions"}) + "</h2>\n<p>" +
                escaped(exclusionsWords(toldOf(settings.exclusions, input.trials, input.exclusions), input.exclusions).in(lang)) + "</p>\n";
        if (!input.exclusions.empty()) {
            page += "<table>\n" +
                    row({say(lang, {"参加者", "Participant"}), say(lang, {"セッション", "Session"}),
                         say(lang, {"試行", "Trial"}), say(lang, {"規則", "Rule"}), say(lang, {"値", "Value"})},
                        "th");
            // A trial number of 0 marks an exclusion that is not about a single trial and is shown
            // as "all".
            for (const auto& e : input.exclusions)
                page +=
                    row({escaped(e.participant), escaped(e.session),
                         e.trial ? std::to_string(e.trial) : say(lang, {"すべて", "all"}), e.rule, escaped(e.value)});
            page += "</table>\n";
        }
    }
}

void whoSection(std::string& page, const Input& input, const Settings& settings, const Analysis& a, const ConditionLabel&)
{
    const Language lang = settings.language;
    const auto& names = a.names;
    // The sessions are taken from the trials still counted, after any restriction and exclusion,
    // and names likewise, so the description is of the participants analysed and not of everyone
    // in the files.
    if (!input.participantsFiles.empty()) {
        const ParticipantsDescription who =
            describeParticipants(input.participantsFiles, names, recordedSessions(input.trials));
        page += "<h2>" + say(lang, {"参加者の記録", "The participants' record"}) + "</h2>\n<p>" +
                escaped(participantsSentence(int(names.size()), who).in(lang)) + "</p>\n<table>\n" +
                row({say(lang, {"項目", "Field"}), "n", say(lang, {"平均", "Mean"}), "SD", say(lang, {"範囲", "Range"}),
                     say(lang, {"回答ごとの人数", "Counts"})},
                    "th");
        // A field has either numbers or dashes: min decides for the whole range, and max is taken
        // to be set with it. The counts are joined as "yes 3, no 2" and escaped as one text, since
        // the answers come from a file.
        for (const auto& f : who.fields) {
            std::string counts;
            for (const auto& [answer, count] : f.counts)
                counts += (counts.empty() ? "" : ", ") + answer + " " + std::to_string(count);
            page += row({escaped(f.name), std::to_string(f.n), rounded(f.mean, 1), rounded(f.sd, 1),
                         f.min ? rounded(f.min, 1) + "–" + rounded(f.max, 1) : "–", escaped(counts)});
        }
        page += "</table>\n";
    }
}

void eachParticipantSection(std::string& page, const Input&, const Settings& settings, const Analysis& a, const ConditionLabel& label)
{
    const Language lang = settings.language;
    const auto& participants = a.participants;
    page += "<h2>" + say(lang, {"参加者ごと", "Each participant"}) + "</h2>\n<table class=\"by-participant\">\n" +
            row({say(lang, {"参加者", "Participant"}), say(lang, {"条件", "Condition"}), "n", "PSE (px)", "SD", "SE",
                 say(lang, {"確率誤差", "Probable error"}), say(lang, {"恒常誤差 (px)", "Constant error (px)"}),
                 say(lang, {"錯視量 (%)", "Illusion (%)"}), say(lang, {"上昇系列", "Ascending"}),
                 say(lang, {"下降系列", "Descending"}), say(lang, {"差", "Difference"})},
                "th");
    for (const auto& p : participants) {
        // Where the first row begins, so that its length can be measured once it is written.
        const std::size_t before = page.size();
        page += row({escaped(p.participant), label(p.condition, p.method), std::to_string(p.pse.n),
                     p.estimated ? rounded(p.pse.mean) : "–", rounded(p.pse.sd), rounded(p.pse.se),
                     rounded(p.probableError), p.estimated ? rounded(p.constantErrorPixels) : "–",
                     rounded(p.constantErrorPercent),
                     rounded(p.ascendingMean), rounded(p.descendingMean), rounded(p.ascendingMinusDescending)});
        // Room for every participant's row, from the first one's size, and for the rest of the page.
        if (&p == &participants.front()) {
            // Makes one allocation instead of many regrowths. With a first row of 300 bytes and
            // 1000 rows it adds 300 * 1000 * 5 / 4 = 375000 bytes, a quarter of it for longer
            // rows, and 1 MiB for the sections after. The huge-page hint has to follow, because
            // reserve may move the text to new memory.
            page.reserve(page.size() + (page.size() - before) * participants.size() * 5 / 4 + (1 << 20));
            preferHugePages(page.data(), page.capacity());
        }
    }
    page += "</table>\n";
}

void fitsSection(std::string& page, const Input&, const Settings& settings, const Analysis& a, const ConditionLabel& label)
{
    const Language lang = settings.language;
    const auto& participants = a.participants;
    // The section appears only if some cell used a forced choice. Adjustment cells have no fitted
    // function and are skipped in the loop below, but they stay in the table before this one.
    const bool forcedChoice =
        std::any_of(participants.begin(), participants.end(), [](const auto& p) { return isForcedChoice(p.method); });
    if (forcedChoice) {
        page += "<h2>" + say(lang, {"強制選択法の当てはめ", "Forced-choice fits"}) +
                "</h2>\n<table class=\"by-participant\">\n" +
                row({say(lang, {"参加者", "Participant"}), say(lang, {"条件", "Condition"}), "n", "PSE (px)",
                     say(lang, {"当てはめの PSE", "Fitted PSE"}), say(lang, {"95 % 信頼区間", "95 % CI"}), "JND",
                     say(lang, {"JND の 95 % 信頼区間", "JND 95 % CI"}), say(lang, {"誤反応率", "Lapse"}),
                     say(lang, {"逸脱度", "Deviance"}), "p",
                     say(lang, {"当てはめられなかった再標本", "Resamples not fitted"}),
                     say(lang, {"完全に分かれた再標本", "Resamples that separate"}),
                     say(lang, {"系列ごとの推定", "Track estimates"})},
                    "th");
        for (const auto& p : participants) {
            if (!isForcedChoice(p.method))
                continue;
            std::vector<std::string> cells{escaped(p.participant), label(p.condition, p.method),
                                           std::to_string(p.pse.n), p.estimated ? rounded(p.pse.mean) : "–"};
            // Both branches must fill the same nine columns between the PSE and the track
            // estimates: nine values of a fit, or the reason it is missing followed by eight
            // dashes. A column added to the header needs a cell in each.
            if (p.fit && !p.fit->notFitted) {
                const PsychometricFit& f = *p.fit;
                for (const auto& c :
                     {rounded(f.pse), interval(f.pseInterval), rounded(f.jnd), interval(f.jndInterval),
                      rounded(f.lapse, 3), rounded(f.deviance), pText(f.devianceP), std::to_string(f.bootstrapFailed),
                      std::to_string(f.bootstrapSeparated)})
                    cells.push_back(c);
            } else {
                const std::string why =
                    p.fit && p.fit->notFitted ? p.fit->notFitted->in(lang) : say(lang, {"当てはめなし", "not fitted"});
                cells.push_back(escaped(why));
                cells.insert(cells.end(), 8, "–");
            }
            std::string tracks;
            for (double e : p.trackEstimates) {
                if (!tracks.empty())
                    tracks += "; ";
                tracks += shownDecimal(e, 2);
            }
            // A cell with no track estimates gets a dash, so that the last column is not left
            // blank.
            cells.push_back(tracks.empty() ? "–" : tracks);
            page += row(cells);
        }
        page += "</table>\n";
    }
}

}  // namespace

// Gives callers the stems reportFiles uses for its figures. They agree only for the same names in
// the same order, as the numbers that part colliding names follow that order.
std::vector<std::string> participantStems(const std::vector<std::string>& names)
{
    return stemsOf(names);
}

// The tables come first, then the figures, each in three formats, and the page last, because it
// embeds the images. With an empty renderer, or no trials, there are no figures and the page
// leaves out their heading. Nothing touches the disk here.
std::vector<OutputFile> reportFiles(const Input& input, const Settings& settings, const FigureRenderer& render)
{
    const Language lang = settings.language;
    const Analysis a = analysed(input, settings);
    const auto& participants = a.participants;
    const auto& group = a.group;
    const auto& methods = a.methods;
    const auto& names = a.names;
    // Each table moved in, never copied: long.csv of a million trials is a hundred megabytes.
    std::vector<OutputFile> files;
    const auto add = [&files](std::string name, std::string bytes) {
        files.push_back({std::move(name), std::move(bytes)});
    };
    add("participants.csv", participantsCsv(participants));
    add("group.csv", summaryChoiceCsv({SummaryChoice::Kind::Group, {}}, participants, input.trials));
    add("anova.csv", anovaCsv(a.designs));
    add("pairwise.csv", pairwiseCsv(a.pairs));
    add("long.csv", longCsv(input.trials));
    add("wide.csv", wideCsv(participants));
    add("methods.txt", methods.japanese + "\n\n" + methods.english + "\n");
    // Present whenever an exclusion rule was applied, even if it excluded nothing, so the folder
    // shows that the rules were in force.
    if (settings.exclusions.applied.any())
        files.push_back({"exclusions.csv", exclusionsCsv(input.exclusions)});
    if (settings.between) {
        // Here a '.' is replaced too, unlike in the figures' stems: a factor "age.group" gives
        // group-by-age_group.csv. The table itself still receives the name as it was given.
        std::string safe;
        for (unsigned char c : settings.between->name)
            safe += std::isalnum(c) || c == '-' || c == '_' ? char(c) : '_';
        add("group-by-" + safe + ".csv", groupByCsv(settings.between->name, a.byLevel));
    }

    // Taken from the whole group, so one label object serves the tables and figures alike and a
    // condition is called the same throughout.
    std::vector<Condition> conditions;
    for (const auto& g : group)
        conditions.push_back(g.condition);
    const ConditionLabel label(conditions, lang);

    std::vector<Figure> figures;
    if (render && !input.trials.empty()) {
        figures.push_back(
            {"figure-group", say(lang, {"群の平均", "Group means"}), groupFigure(group, participants, settings.bars)});
        const std::vector<std::string> stems = stemsOf(names);
        // next walks through the rows once, taking each participant's run in turn. That works
        // because analysed made names from these same runs; if the rows were regrouped or names
        // sorted, a participant's figures would lose cells.
        auto next = participants.begin();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto end =
                std::find_if(next, participants.end(), [&](const auto& p) { return p.participant != names[i]; });
            const std::vector<ParticipantCondition> own(next, end);
            next = end;
            figures.push_back(
                {stems[i], say(lang, {"参加者 ", "Participant "}) + names[i], participantFigure(own, settings.bars)});
            // Each forced-choice cell's function, and an adaptive one's tracks, numbered in the
            // participant's order of cells.
            int cell = 0;
            // Only forced-choice cells are numbered. With an adjustment cell, a constant-stimuli
            // cell and an adaptive one, the last two are 1 and 2, and the adaptive cell's track
            // figure shares the number 2 with its psychometric one.
            for (const auto& p : own) {
                if (!isForcedChoice(p.method))
                    continue;
                const std::string stem = stems[i] + "-";
                const std::string number = std::to_string(++cell);
                const std::string title = say(lang, {"参加者 ", "Participant "}) + names[i] + ": ";
                figures.push_back(
                    {stem + "psychometric-" + number,
                     title + label(p.condition, p.method) + say(lang, {"、心理測定関数", ", psychometric function"}),
                     psychometricFigure(p, input.trials)});
                // The method's analysis is used without a null check, which relies on the test
                // above having let only forced choices through. The track figure is also given the
                // excluded trials, which no other figure receives.
                if (choiceAnalysis(p.method)->tracked())
                    figures.push_back({stem + "tracks-" + number,
                                       title + label(p.condition, p.method) + say(lang, {"、系列", ", tracks"}),
                                       trackFigure(p, input.trials, input.excluded)});
            }
        }
    }

    std::string page;
    // The order of these calls is the order on the page, and pageHead must stay first.
    // eachParticipantSection reserves room for itself and what follows.
    pageHead(page, input, settings, a, label);
    groupSection(page, input, settings, a, label);
    anovaSection(page, input, settings, a, label);
    pairsSection(page, input, settings, a, label);
    exclusionsSection(page, input, settings, a, label);
    whoSection(page, input, settings, a, label);
    eachParticipantSection(page, input, settings, a, label);
    fitsSection(page, input, settings, a, label);
    if (!figures.empty())
        page += "<h2>" + say(lang, {"図", "Figures"}) + "</h2>\n";
    for (const auto& f : figures) {
        // The loop appends png, svg and pdf, so the PNG is third from the end when the page embeds
        // it. A format added or moved here changes that index.
        for (const char* format : {"png", "svg", "pdf"})
            files.push_back({f.stem + "." + format, render(f.content, format)});
        page += "<h3>" + escaped(f.title) + "</h3>\n<p><img alt=\"" + escaped(f.title) +
                "\" src=\"data:image/png;base64," + base64(files[files.size() - 3].bytes) + "\"></p>\n";
    }
    page += "<h2>" + say(lang, {"方法", "Methods"}) + "</h2>\n<p class=\"methods\">" +
            escaped(lang == Language::Japanese ? methods.japanese : methods.english) + "</p>\n</body>\n</html>\n";
    // The page is moved in last, since it can be by far the largest text after long.csv.
    files.push_back({"report.html", std::move(page)});
    return files;
}

// Has to recognise each name reportFiles can produce, as writeReport hands it to saveFolder. A new
// table needs its name here as well. Fixed names must match in full: "P01.participants.csv" is a
// user's own file and is not taken for the report's.
bool isReportFile(std::string_view name)
{
    for (const char* table : {"participants.csv", "group.csv", "anova.csv", "pairwise.csv", "long.csv", "wide.csv",
                              "exclusions.csv", "methods.txt", "report.html"})
        if (name == table)
            return true;
    // The middle depends on the factor's name, so any text is accepted there.
    if (name.starts_with("group-by-") && name.ends_with(".csv"))
        return true;
    // Covers both group and participant figures by their common prefix; the endings must follow
    // the formats reportFiles renders.
    return name.starts_with("figure-") && (name.ends_with(".png") || name.ends_with(".svg") || name.ends_with(".pdf"));
}

// Passes views of the bytes and copies none of them, so files must stay unchanged until saveFolder
// returns.
void writeReport(const std::string& folder, const std::vector<OutputFile>& files)
{
    std::vector<FolderFile> bytes;
    for (const auto& f : files)
        bytes.push_back({f.name, std::span(reinterpret_cast<const std::uint8_t*>(f.bytes.data()), f.bytes.size())});
    saveFolder(folder, bytes, isReportFile);
}

}  // namespace yabane::report
