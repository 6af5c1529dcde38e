// The study server's store: one file a participant and plan, each line once, one session at a
// time, and the lines and IDs it refuses, on an injected clock.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/sha256.h"
#include "results/csv.h"
#include "results/participants_file.h"
#include "results/results_columns.h"
#include "results/results_file.h"
#include "study/results_header.h"
#include "support/error_message.h"
#include "support/temporary_folder.h"
#include "tools/study_store.h"

#include <unistd.h>

namespace yabane {
namespace {

// The fixture writes these bytes as the plan file and line() hashes them, so both must use this
// one constant. A change in one place only would make every line look like one of another plan.
const std::string kPlan = "fin-angle,figure-kind,repetitions\n15,inward,2\n";

// Holds the clock and the token counter that the stores under test read, so time moves only when a
// test changes now, and tokens can be foretold: "token1", "token2".
class Store : public ::testing::Test {
protected:
    Store()
    {
        // An ofstream does not create folders, so they have to exist before the plan is written.
        // The member folder is built before this body runs.
        std::filesystem::create_directories(folder / "plans");
        std::filesystem::create_directories(folder / "data");
        std::ofstream(folder / "plans/angles.csv") << kPlan;
    }
    // The lambdas hold this, so a store must not outlive the fixture, and a change of now is seen
    // at once by every store made here. The token counter is the fixture's too, so a second store
    // does not hand out the first one's tokens again.
    StudyStore make()
    {
        return StudyStore(folder / "plans", folder / "data", [this] { return now; },
                          [this] { return "token" + std::to_string(++tokens); });
    }
    // A results line of the plan, as the page sends it: the header and the line.
    std::pair<std::string, std::string> line(const std::string& participant, const std::string& session, int number,
                                             const std::string& sha = {})
    {
        Trial t;
        t.participant = participant;
        t.session = session;
        t.number = number;
        t.plan = "angles.csv";
        // A line carries the first 16 hex digits of the plan's SHA-256. Passing another sha makes
        // a line that claims a plan of different content.
        t.planSha256 = sha.empty() ? sha256Hex(kPlan).substr(0, 16) : sha;
        // The length follows the number, 141 for trial 1 and 142 for trial 2, so lines with
        // different numbers differ in more than the number.
        t.comparisonLength = 140 + number;
        // The layout puts the trial's cells in the order of the header, so the two strings of the
        // pair belong together.
        const ResultsLayout layout(resultsHeader());
        return {csvLine(layout.header()), csvLine(layout.cells(t))};
    }
    std::string results(const std::string& name) const { return folder / ("data/" + name); }
    testing::TemporaryFolder folder;
    double now = 100;
    int tokens = 0;
};

TEST_F(Store, ALineIsKeptOnceInTheParticipantsFileAndARestartGoesOn)
{
    {
        // The inner block destroys this store before another is made on the same folder, which
        // stands for a restart of the server.
        StudyStore store = make();
        const auto opened = store.open("P 01", "angles.csv");
        EXPECT_EQ(opened.token, "token1");
        EXPECT_EQ(opened.results, "");  // nothing is written before a line
        // The name is the plan's stem, a tilde and the participant, with the space written as %20:
        // "P 01" becomes "P%2001".
        EXPECT_FALSE(std::filesystem::exists(results("angles~P%2001.csv")));
        const auto [header, first] = line("P 01", "s1", 1);
        EXPECT_TRUE(store.keepLine(opened.token, header, first));
        EXPECT_FALSE(store.keepLine(opened.token, header, first));  // a retry: held, not doubled
        EXPECT_TRUE(store.keepLine(opened.token, header, line("P 01", "s1", 2).second));
        ASSERT_EQ(store.status().size(), 1u);
        EXPECT_EQ(store.status()[0].trials, 2u);
        EXPECT_TRUE(store.status()[0].active);
    }
    EXPECT_EQ(readResultsLines(results("angles~P%2001.csv")).size(), 2u);
    StudyStore again = make();
    // The restarted store reads the same clock, now 60 s on, which is past the idle time of a
    // session.
    now += 60;
    const auto opened = again.open("P 01", "angles.csv");
    // Opening hands back what the file already holds, so the page can go on from there. The
    // earlier open gave an empty string.
    EXPECT_NE(opened.results.find("\r\n"), std::string::npos);
    const auto [header, first] = line("P 01", "s1", 1);
    // The new store has never been sent this line, so it can know it only from the file. The count
    // of 2 below shows it was not added again.
    EXPECT_FALSE(again.keepLine(opened.token, header, first));
    EXPECT_EQ(readResultsLines(results("angles~P%2001.csv")).size(), 2u);
}

// While a session is heard from, another of the same participant and plan is refused; once it has
// been idle for 30 s the newer takes over and the older one's writes are refused.
TEST_F(Store, OneSessionAParticipantAndPlanAndTheOlderIsRefusedOnceTakenOver)
{
    StudyStore store = make();
    const auto first = store.open("P01", "angles.csv");
    EXPECT_EQ(store.open("P01", "angles.csv", first.token).token, first.token);  // the tab reloaded
    // The clock starts at 100. The beat comes at 129 and the next open at 158: 58 s after the
    // first open but 29 s after the beat, so the beat is what keeps the session. At 160 it is 31
    // s, over the limit. The refused open at 158 does not count as a sign of life.
    now += 29;
    store.beat(first.token);
    now += 29;
    EXPECT_ERROR_MESSAGE(store.open("P01", "angles.csv"), StoreRefusal,
                         .english = "this participant is taking the study in another tab or on another device");
    now += 2;
    const auto second = store.open("P01", "angles.csv");
    const auto [header, l] = line("P01", "s2", 1);
    EXPECT_ERROR_MESSAGE(store.keepLine(first.token, header, l), StoreRefusal,
                         .english = "this session is over (another tab or device took it over)");
    EXPECT_TRUE(store.keepLine(second.token, header, l));
    EXPECT_NO_THROW(store.open("P02", "angles.csv"));  // another participant is another file
}

TEST_F(Store, WhatIsNotAParticipantsLineOfThePlanIsRefusedWithItsReason)
{
    StudyStore store = make();
    // A name that is malformed or could lead out of the folder gets 400. A well-formed plan name
    // with no file behind it gets 404.
    const struct {
        const char* participant;
        const char* plan;
        int status;
    } opens[] = {
        {"../P01", "angles.csv", 400}, {".hidden", "angles.csv", 400}, {"P\n01", "angles.csv", 400},
        {"P01", "../angles.csv", 400},   {"P01", "missing.csv", 404},
    };
    for (const auto& row : opens) {
        // Written out with try and catch because the status is checked, which the message macro is
        // not given. ADD_FAILURE lets the loop go on, so one bad row does not hide the others.
        try {
            store.open(row.participant, row.plan);
            ADD_FAILURE() << row.participant << " " << row.plan << " opened";
        } catch (const StoreRefusal& e) {
            EXPECT_EQ(e.status(), row.status) << row.participant << " " << row.plan;
        }
    }
    const auto opened = store.open("P01", "angles.csv");
    const auto [header, good] = line("P01", "s1", 1);
    // Taken from the header itself, so the expected message stays right when a column is added.
    const std::string cells = std::to_string(resultsHeader().size());
    // Each row breaks one thing and leaves the rest valid, so the reason given must be the one for
    // that fault: participant, plan content, number of cells, or header.
    const struct {
        std::string header, line;
        std::string english;
    } lines[] = {
        {header, line("P02", "s1", 1).second, "the line is another participant's or plan's"},
        {header, line("P01", "s1", 1, "0123456789abcdef").second,
         "the line's plan differs in content from the plan file"},
        {header, "P01,1\r\n", "not a results line: cut short: 2 of the header's " + cells + " cells"},
        {"participant,trial\r\n", good, "the results file angles~P01.csv has no column status"},
    };
    for (const auto& row : lines) {
        try {
            store.keepLine(opened.token, row.header, row.line);
            ADD_FAILURE() << row.english << ": kept";
        } catch (const StoreRefusal& e) {
            EXPECT_EQ(e.status(), 422);
            EXPECT_EQ(e.message(Language::English), row.english);
        }
    }
    EXPECT_ERROR_MESSAGE(store.keepLine("forged", header, good), StoreRefusal,
                         .english = "this session is over (another tab or device took it over)");
    // None of the refused lines may create the file, since the first line kept is what brings it
    // into being.
    EXPECT_FALSE(std::filesystem::exists(results("angles~P01.csv")));
}

// A full disk or a folder made read-only refuses the line with the system's reason and leaves no
// part of it in the file; the same line is kept once the disk takes it again.
TEST_F(Store, AWriteThatFailsRefusesTheLineAndLeavesNoPartOfIt)
{
    // The writer below captures this by reference, so the test switches the disk from working to
    // failing and back under one open store.
    int failing = 0;
    StudyStore store(folder / "plans", folder / "data", [this] { return now; }, [] { return std::string("t"); },
                     [&](int fd, const void* data, std::size_t size) -> ssize_t {
                         if (failing == 0)
                             return ::write(fd, data, size);
                         // Half the line gets out, then the disk is full (or the folder read-only).
                         const ssize_t half = ::write(fd, data, size / 2);
                         // Set after the real write, which may itself change errno.
                         errno = failing;
                         // A short count is a legal result of write, so a caller that goes on with
                         // the rest gets ever smaller pieces: of 8 bytes 4, 2 and 1 go out, and
                         // the last 1 halves to 0 and returns −1. By then 7 bytes are in the file,
                         // and the store has to take them back.
                         return half > 0 && size > 1 ? half : -1;
                     });
    const auto opened = store.open("P01", "angles.csv");
    const auto [header, first] = line("P01", "s1", 1);
    EXPECT_TRUE(store.keepLine(opened.token, header, first));
    const std::string path = results("angles~P01.csv");
    // The size after one whole line is the mark to which every failed write must return.
    const auto size = std::filesystem::file_size(path);
    for (int error : {ENOSPC, EROFS}) {
        failing = error;
        try {
            store.keepLine(opened.token, header, line("P01", "s1", 2).second);
            ADD_FAILURE() << "kept on a failing write";
        } catch (const StoreRefusal& e) {
            EXPECT_EQ(e.status(), 503);
            EXPECT_TRUE(e.cause().ends_with(std::string(": ") + std::strerror(error))) << e.cause();
        }
        EXPECT_EQ(std::filesystem::file_size(path), size);
    }
    failing = 0;
    // The result is true, not false: a refused line must not be remembered as held, or the retry
    // would be taken for a repeat and the trial lost.
    EXPECT_TRUE(store.keepLine(opened.token, header, line("P01", "s1", 2).second));
    EXPECT_EQ(readResultsLines(path).size(), 2u);
}

// A file another program wrote to is refused as the desktop refuses it: nothing more goes in.
TEST_F(Store, AFileAnotherProgramTouchedIsRefused)
{
    StudyStore store = make();
    const auto opened = store.open("P01", "angles.csv");
    const auto [header, first] = line("P01", "s1", 1);
    EXPECT_TRUE(store.keepLine(opened.token, header, first));
    // This goes around the store, so the file is no longer as the store left it.
    std::ofstream(results("angles~P01.csv"), std::ios::app) << "edited by hand\r\n";
    const auto before = std::filesystem::file_size(results("angles~P01.csv"));
    try {
        store.keepLine(opened.token, header, line("P01", "s1", 2).second);
        ADD_FAILURE() << "kept into a file another program wrote to";
    } catch (const StoreRefusal& e) {
        EXPECT_EQ(e.status(), 503);
        EXPECT_EQ(e.message(Language::English), results("angles~P01.csv") + " was written to by another program");
    }
    // The size is taken after the edit, so equality means both that the new line stayed out and
    // that the other program's text was not removed.
    EXPECT_EQ(std::filesystem::file_size(results("angles~P01.csv")), before);
}

TEST_F(Store, TheParticipantsRowIsKeptBesideTheirFileAndCompletedInPlace)
{
    StudyStore store = make();
    const auto opened = store.open("P01", "angles.csv");
    const std::vector<std::string> fields{"age", "noticed"};
    // The page sends the text of a participants file with one row, built here from an empty one.
    // The second call has the same participant and session with one more answer, so it replaces
    // the row: one row remains, with "x" filled in.
    store.keepParticipant(opened.token, withParticipant("", "p", fields, {"P01", "s1", "t1", true, {"21", ""}}));
    store.keepParticipant(opened.token, withParticipant("", "p", fields, {"P01", "s1", "t1", true, {"21", "x"}}));
    const auto table = readParticipants(results("angles~P01.csv.participants.csv"));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].answers, (std::vector<std::string>{"21", "x"}));
    // The token belongs to P01, so a text that holds only P02's row has no row for this session.
    EXPECT_ERROR_MESSAGE(
        store.keepParticipant(opened.token, withParticipant("", "p", fields, {"P02", "s", "t", true, {"1", ""}})),
        StoreRefusal, .english = "the participant's row is not there");
    // No results line was sent, so the participants file is the only one in the folder.
    EXPECT_EQ(store.files(), (std::vector<std::string>{"angles~P01.csv.participants.csv"}));
}

// Participants' lines are written side by side, each file under its own lock: every line, sent
// twice as a retry would, is in its file once, while the status page reads the files.
TEST_F(Store, LinesOfManyParticipantsKeptAtOnceAreEachInTheirFileOnce)
{
    StudyStore store = make();
    constexpr int kParticipants = 8, kLines = 25;
    std::vector<std::string> tokens;
    // The sessions are opened before any thread starts, and the threads only read the tokens. The
    // clock stands still, so no session goes idle however long the test runs.
    for (int p = 0; p < kParticipants; ++p)
        tokens.push_back(store.open("P" + std::to_string(p), "angles.csv").token);
    // One counter for each thread, so no two threads write the same element and no lock is needed.
    std::vector<int> fresh(kParticipants);
    std::vector<std::thread> writers;
    for (int p = 0; p < kParticipants; ++p)
        writers.emplace_back([&, p] {
            for (int n = 1; n <= kLines; ++n) {
                const auto [header, text] = line("P" + std::to_string(p), "s", n);
                // keepLine returns true for a new line and false for one already held, so each
                // pair of calls adds 1 and the sum ends at 25, not 50.
                fresh[std::size_t(p)] += store.keepLine(tokens[std::size_t(p)], header, text);
                fresh[std::size_t(p)] += store.keepLine(tokens[std::size_t(p)], header, text);
            }
        });
    std::size_t seen = 0;
    // Read while the writers run. How much is seen depends on timing, so the check is only that no
    // count ever exceeds the 25 lines sent.
    for (int i = 0; i < 50; ++i)
        for (const auto& p : store.status())
            seen = std::max(seen, p.trials);
    // The counters and files are looked at only after the join, which makes the threads' writes
    // visible here.
    for (auto& w : writers)
        w.join();
    EXPECT_LE(seen, std::size_t{kLines});
    for (int p = 0; p < kParticipants; ++p) {
        EXPECT_EQ(fresh[std::size_t(p)], kLines);
        const auto lines = readResultsLines(results("angles~P" + std::to_string(p) + ".csv"));
        ASSERT_EQ(lines.size(), std::size_t{kLines});
        // A participant's lines come from a single thread in order, so the file must hold 1 to 25
        // in that order, with no gap and no repeat.
        for (int n = 1; n <= kLines; ++n)
            EXPECT_EQ(lines[std::size_t(n - 1)].number, n);
    }
    for (const auto& p : store.status())
        EXPECT_EQ(p.trials, std::size_t{kLines});
}

}  // namespace
}  // namespace yabane
