/*
 * Keeps a participant's results for a plan in one CSV file, with sessions deciding who may write
 * to it. open hands out a token; keepLine, keepParticipant and beat look it up through session,
 * which also renews the idle time. Two locks are in play: mutex_ guards the maps and session
 * fields, and a Stored's writing lock guards its file. Where both are held, mutex_ is taken first;
 * keepLine and keepParticipant release it before they wait for the disk. Refusals leave as
 * StoreRefusal with an HTTP status.
 */
#include "tools/study_store.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/bounded_read.h"
#include "base/file_name.h"
#include "base/sha256.h"
#include "base/unsafe_text.h"
#include "results/csv.h"
#include "results/participant_id.h"
#include "results/participants_file.h"
#include "study/results_header.h"
#include "study/session.h"

namespace yabane {
namespace {

// Splits the first CSV record of the text into cells; later records are not looked at. Text
// without a record and text the reader rejects both end as 422.
std::vector<std::string> cellsOf(const std::string& text, const char* what)
{
    std::istringstream in(text);
    CsvReader reader(in);
    CsvRecord record;
    try {
        if (!reader.next(record))
            throw StoreRefusal(422, {std::string(what) + "が空です", std::string("the ") + what + " is empty"});
    } catch (const CsvError& e) {
        throw StoreRefusal(422, e.message());
    }
    return record.cells;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// An ID as the desktop takes it, and nothing that could name another place in a folder.
void checkName(const std::string& name, const Words& what)
{
    try {
        checkParticipantId(name);
    } catch (const Error& e) {
        throw StoreRefusal(400, e);
    }
    // This matters above all for the plan: stored joins its name to the plans folder unescaped,
    // whereas pathOf escapes both names.
    if (name.empty() || !staysInFolder(name))
        throw StoreRefusal(400, {what.japanese + " '" + echoed(name) + "' は使えません",
                                 what.english + " '" + echoed(name) + "' cannot be used"});
}

}  // namespace

std::string fileNamePart(const std::string& name)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps bytes above 127 positive, so that c >> 4 is a valid index into hex. "P
    // 1" becomes "P%201", and '~' becomes "%7E".
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string fileNameOf(const std::string& part)
{
    std::string out;
    for (std::size_t i = 0; i < part.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands: "50%" comes back as "50%",
        // but "P%201" as "P 1".
        if (part[i] == '%' && i + 2 < part.size() && std::isxdigit(static_cast<unsigned char>(part[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(part[i + 2]))) {
            out += char(std::stoi(part.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += part[i];
        }
    }
    return out;
}

StudyStore::StudyStore(std::string plans, std::string data, Clock clock, TokenSource newToken, WriteFunction write)
    : plans_(std::move(plans)), data_(std::move(data)), clock_(std::move(clock)), newToken_(std::move(newToken)),
      write_(std::move(write))
{
}

std::string StudyStore::pathOf(const std::string& participant, const std::string& plan) const
{
    // "angles.csv" with participant "P01" gives "angles~P01.csv". Both parts are escaped, so the
    // '~' between them is the only one in the name, which status relies on to split it.
    const std::string stem = plan.size() > 4 && plan.ends_with(".csv") ? plan.substr(0, plan.size() - 4) : plan;
    return (std::filesystem::path(data_) / (fileNamePart(stem) + "~" + fileNamePart(participant) + ".csv")).string();
}

StudyStore::Stored& StudyStore::stored(const std::string& participant, const std::string& plan)
{
    // The entry is made on first contact. A filled planSha256 marks it as complete, which is why
    // it is set last: if anything before that throws, the next call starts again. Once it is set,
    // the plan file is not read again for this entry.
    auto& s = stored_[{participant, plan}];
    if (!s.planSha256.empty())
        return s;
    const std::string planPath = (std::filesystem::path(plans_) / plan).string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(planPath, error))
        throw StoreRefusal(404, {"計画 " + echoed(plan) + " はありません", "there is no plan " + echoed(plan)});
    std::ifstream in(planPath, std::ios::binary);
    const auto bytes = readAtMost(in, std::size_t{16} << 20);
    if (!bytes)
        throw StoreRefusal(404, {"計画 " + echoed(plan) + " を読めません", "cannot read the plan " + echoed(plan)});
    s.path = pathOf(participant, plan);
    if (std::filesystem::exists(s.path, error))
        openFile(s);
    // Cut to 16 hex digits, 64 bits of the hash; keepLine compares it with the hash the line
    // carries, so both have to be cut to the same length.
    s.planSha256 = sha256Hex(*bytes).substr(0, 16);
    return s;
}

// The file, held from now on; what it holds is known by session, trial and status.
void StudyStore::openFile(Stored& s)
{
    try {
        std::vector<Trial> lines;
        // ResultsFile puts the trials it finds into lines, from which held is rebuilt; this is how
        // duplicates are still recognised after a restart.
        s.file = std::make_unique<ResultsFile>(s.path, resultsHeader(), lines, write_);
        for (const Trial& t : lines)
            s.held.insert({t.session.str(), t.number, int(t.status)});
    } catch (const Error& e) {
        throw StoreRefusal(503, e);
    }
}

StudyStore::Opened StudyStore::open(const std::string& given, const std::string& plan, const std::string& resumed)
{
    const std::string participant = participantIdOf(given);  // as the page's study takes it
    checkName(participant, {"参加者の ID", "the participant ID"});
    checkName(plan, {"計画の名前", "the plan's name"});
    const std::lock_guard lock(mutex_);
    Stored& s = stored(participant, plan);
    const double now = clock_();
    // Reads both files under the writing lock, so that a line being appended is not caught half
    // written.
    const auto files = [&s] {
        const std::lock_guard writing(s.writing);
        return std::pair{slurp(s.path), slurp(participantsPathFor(s.path))};
    };
    // The empty check is needed because a fresh Stored has an empty token, which an empty resumed
    // would match.
    if (!resumed.empty() && resumed == s.token) {
        s.lastSeen = sessions_[s.token].lastSeen = now;
        auto [results, participants] = files();
        return {s.token, std::move(results), std::move(participants)};
    }
    // The comparison is strict: a session heard from 29 s ago refuses the newcomer, one last heard
    // from exactly 30 s ago is taken over.
    if (!s.token.empty() && now - s.lastSeen < kIdleSeconds)
        throw StoreRefusal(409, {"この参加者は別のタブか端末でこの実験を続けています",
                                 "this participant is taking the study in another tab or on another device"});
    // Dropping the old token is what makes the earlier tab's next write fail with 403 in session.
    if (!s.token.empty())
        sessions_.erase(s.token);
    s.token = newToken_();
    s.lastSeen = now;
    sessions_[s.token] = {participant, plan, now};
    auto [results, participants] = files();
    return {s.token, std::move(results), std::move(participants)};
}

// Call with mutex_ held. Both copies of lastSeen are renewed, since open and status judge idleness
// by the one in Stored.
StudyStore::Session& StudyStore::session(const std::string& token)
{
    const auto found = sessions_.find(token);
    if (found == sessions_.end())
        throw StoreRefusal(403, {"このセッションはもう使えません（別のタブか端末が引き継ぎました）",
                                 "this session is over (another tab or device took it over)"});
    found->second.lastSeen = clock_();
    stored_[{found->second.participant, found->second.plan}].lastSeen = found->second.lastSeen;
    return found->second;
}

void StudyStore::beat(const std::string& token)
{
    const std::lock_guard lock(mutex_);
    session(token);
}

StudyStore::Writer StudyStore::writer(const std::string& token)
{
    const std::lock_guard lock(mutex_);
    const Session& who = session(token);
    Stored& s = stored(who.participant, who.plan);
    // The names are copied because another open may erase the Session once mutex_ is released. The
    // Stored reference holds, since map nodes do not move and no code here erases them. The file's
    // lock is deferred so that waiting for it does not hold up the whole store.
    return {who.participant, who.plan, s, std::unique_lock(s.writing, std::defer_lock)};
}

bool StudyStore::keepLine(const std::string& token, const std::string& header, const std::string& line)
{
    auto [participant, plan, s, writing] = writer(token);
    writing.lock();
    Trial trial;
    Words why;
    try {
        const ResultsLayout layout(cellsOf(header, "見出し"), std::filesystem::path(s.path).filename().string());
        if (!layout.read(cellsOf(line, "行"), trial, &why))
            throw StoreRefusal(422, Words{"結果の行ではありません: ", "not a results line: "} + why);
    } catch (const StoreRefusal&) {
        throw;
    } catch (const Error& e) {
        throw StoreRefusal(422, e);
    }
    if (trial.participant.str() != participant || trial.plan.str() != plan)
        throw StoreRefusal(422, {"この行は別の参加者か計画のものです", "the line is another participant's or plan's"});
    if (trial.planSha256.str() != s.planSha256)
        throw StoreRefusal(422, {"この行の計画は、いまの計画ファイルと内容が違います",
                                 "the line's plan differs in content from the plan file"});
    // The status is part of the key, so a void line and another line of the same trial with a
    // different status are both kept.
    const auto key = std::tuple{trial.session.str(), trial.number, int(trial.status)};
    if (s.held.count(key))
        return false;
    if (!s.file)
        openFile(s);  // created with the first line: nothing is written before a trial is
    try {
        s.file->append(trial);
    } catch (const Error& e) {
        throw StoreRefusal(503, e);
    }
    // Recorded after append has returned: a failed write leaves the key out, so the same line can
    // be sent again.
    s.held.insert(key);
    return true;
}

void StudyStore::keepParticipant(const std::string& token, const std::string& text)
{
    auto [participant, plan, s, writing] = writer(token);
    writing.lock();
    std::istringstream in(text);
    ParticipantsTable table;
    try {
        table = readParticipantsText(in, "participants");
    } catch (const Error& e) {
        throw StoreRefusal(422, e);
    }
    // The row is looked up by the session's participant; rows for other IDs in the text are not
    // kept.
    const ParticipantRecord* row = table.find(participant);
    if (!row)
        throw StoreRefusal(422, {"この参加者の行がありません", "the participant's row is not there"});
    try {
        ParticipantsFile(participantsPathFor(s.path)).keep(table.fields, *row);
    } catch (const Error& e) {
        throw StoreRefusal(503, e);
    }
}

// Every results file of the folder, this run's sessions or not.
std::vector<StoredParticipant> StudyStore::status() const
{
    const std::lock_guard lock(mutex_);
    std::vector<StoredParticipant> out;
    const double now = clock_();
    for (const std::string& name : files()) {
        const auto tilde = name.find('~');
        if (tilde == std::string::npos || !name.ends_with(".csv") || name.ends_with(".participants.csv"))
            continue;
        // For "angles~P01.csv" the tilde is at 6 and the size is 14, so 14 - 6 - 5 = 3 characters
        // are taken: "P01". The 5 stands for the '~' and ".csv".
        StoredParticipant p{fileNameOf(name.substr(tilde + 1, name.size() - tilde - 5)),
                            fileNameOf(name.substr(0, tilde)) + ".csv", name};
        const auto held = stored_.find({p.participant, p.plan});
        const Stored* s = held == stored_.end() ? nullptr : &held->second;
        std::unique_lock<std::mutex> writing;
        if (s)
            writing = std::unique_lock(s->writing);
        std::vector<Trial> read;
        // An open file is counted from held without touching the disk; any other is read from the
        // folder.
        if (!s || !s->file) {
            try {
                read = readResultsLines((std::filesystem::path(data_) / name).string());
            } catch (const Error&) {
                continue;  // not a results file: not a participant's
            }
        }
        if (s && s->file)
            for (const auto& [session, number, status] : s->held)
                p.trials += status != int(TrialStatus::Void);
        for (const Trial& t : read)
            p.trials += t.status != TrialStatus::Void;
        if (s) {
            p.lastSeen = s->lastSeen;
            p.active = !s->token.empty() && now - s->lastSeen < kIdleSeconds;
        }
        out.push_back(p);
    }
    return out;
}

std::vector<std::string> StudyStore::files() const
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code form, a folder that cannot be opened gives an empty list instead of an
    // exception. Names that begin with a dot are left out.
    for (const auto& entry : std::filesystem::directory_iterator(data_, error))
        if (entry.is_regular_file(error) && entry.path().filename().string().front() != '.')
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace yabane
