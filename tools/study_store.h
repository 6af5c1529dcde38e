#pragma once

// yabane-serve's data folder: one results file per participant and plan ("angles~P01.csv", the
// names' characters other than letters, digits, '-' and '_' written %XX), written by the desktop's
// writer (results/results_file.h: each line flushed to the disk before it is called kept, one
// writer per file, a file another program touched refused), and the participants file beside it.
//
// A participant's first contact with a plan opens a session: a token that every later write needs.
// Two tabs or devices with one ID never interleave: while a session has been heard from within the
// idle time (30 s), opening another is refused; after it, the newer one takes over and the older
// one's writes are refused. A line is kept once: one that the file already holds (its session,
// trial and status) is answered as held. A line must read as a results line of the plan it names,
// for the participant of the session (its columns, its plan's name and content), else it is
// refused with the reason. What the store holds is only ever in its files, so a restart on the same
// folder goes on.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/error.h"
#include "results/results_file.h"

namespace yabane {

// A request the store will not do: its HTTP status and why.
class StoreRefusal : public Error {
public:
    StoreRefusal(int status, Words why, std::string cause = {}) : Error(std::move(why), std::move(cause)), status_(status)
    {}
    // An error of the files, refused with this status.
    StoreRefusal(int status, const Error& e)
        : StoreRefusal(status, {e.message(Language::Japanese), e.message(Language::English)}, e.cause())
    {}
    int status() const { return status_; }

private:
    int status_;
};

// One participant's state as the status page shows it.
struct StoredParticipant {
    std::string participant, plan, file;
    std::size_t trials = 0;  // lines kept that count (not void)
    double lastSeen = 0;     // the store's clock; 0: not this run
    bool active = false;     // a session heard from within the idle time
};

class StudyStore {
public:
    static constexpr double kIdleSeconds = 30;
    using Clock = std::function<double()>;  // seconds, monotonic
    using TokenSource = std::function<std::string()>;

    // plans: the folder the plans are served from; data: where the files are written; write: the
    // results files' writes (the system's unless given).
    StudyStore(std::string plans, std::string data, Clock clock, TokenSource newToken, WriteFunction write = {});

    struct Opened {
        std::string token;
        std::string results;       // the participant's results file for the plan as it stands (empty: none)
        std::string participants;  // the participants file beside it (empty: none)
    };
    // Opens the participant's session of the plan (a file name in the plans folder); the session
    // given back (a page reloaded in its tab) goes on under its token. Throws StoreRefusal: 400
    // for an ID or plan name that is not one, 404 for a plan not there, 409 while another session
    // of the participant and plan is active.
    Opened open(const std::string& participant, const std::string& plan, const std::string& resumed = {});
    // Keeps a line (its cells in the header's order) for the session; true when it is new, false
    // when the file held it already. Throws StoreRefusal (403 an unknown or superseded token, 422 a
    // line that is not the plan's, 503 when the file cannot take it) and nothing is written then.
    bool keepLine(const std::string& token, const std::string& header, const std::string& line);
    // Keeps the session's participant's row from the participants text the page keeps.
    void keepParticipant(const std::string& token, const std::string& text);
    // The session is still there (the page's heartbeat).
    void beat(const std::string& token);

    std::vector<StoredParticipant> status() const;
    // The files of the data folder, by name.
    std::vector<std::string> files() const;
    const std::string& data() const { return data_; }

private:
    struct Session {
        std::string participant, plan;
        double lastSeen = 0;
    };
    struct Stored {
        std::string path;
        std::unique_ptr<ResultsFile> file;  // none until the file exists
        std::set<std::tuple<std::string, int, int>> held;  // session, trial, status
        std::string planSha256;
        std::string token;  // the active session's
        double lastSeen = 0;
        // The file and what it holds (file, held) are the writer's: its lock is taken after the
        // store's, and the disk is waited for under it alone, so that participants' lines are
        // flushed side by side, the system grouping their flushes.
        mutable std::mutex writing;
    };
    // The session's participant, plan and file, the store's lock released, the file's not yet taken.
    struct Writer {
        std::string participant, plan;
        Stored& stored;
        std::unique_lock<std::mutex> writing;
    };
    Writer writer(const std::string& token);
    Stored& stored(const std::string& participant, const std::string& plan);
    void openFile(Stored& s);
    Session& session(const std::string& token);
    std::string pathOf(const std::string& participant, const std::string& plan) const;

    std::string plans_, data_;
    Clock clock_;
    TokenSource newToken_;
    WriteFunction write_;
    mutable std::mutex mutex_;  // the maps below, each Stored's session fields and plan
    std::map<std::string, Session> sessions_;                       // by token
    std::map<std::pair<std::string, std::string>, Stored> stored_;  // by participant and plan
};

// A name as it may be a file's: letters, digits, '-' and '_' as they are, every other byte %XX;
// and back.
std::string fileNamePart(const std::string& name);
std::string fileNameOf(const std::string& part);

}  // namespace yabane
