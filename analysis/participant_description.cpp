/*
 * Reduces the participants files to one row per person, summarises the answers field by field, and
 * words the result in Japanese and English. The session pairs collected from the trials decide
 * which row speaks for someone with several. The description built from those rows is then all
 * that the sentence sees of the files, together with a participant number its caller supplies.
 * Nothing is kept between calls.
 */
#include "analysis/participant_description.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "results/decimal.h"

namespace yabane {

// The set folds a session's many trials into one pair, so 40 trials of one participant in one
// session give a single entry.
std::set<std::pair<std::string, std::string>> recordedSessions(const std::vector<Trial>& trials)
{
    std::set<std::pair<std::string, std::string>> out;
    for (const auto& t : trials)
        out.insert({t.participant.str(), t.session.str()});
    return out;
}

ParticipantsDescription describeParticipants(const std::vector<ParticipantsTable>& tables,
                                             const std::vector<std::string>& participants,
                                             const std::set<std::pair<std::string, std::string>>& recorded)
{
    const std::set<std::string> wanted(participants.begin(), participants.end());
    // Each participant's row: the first of a session that recorded trials, else the first.
    struct Chosen {
        // Both pointers lead into the caller's tables, which must stay unchanged while the rows
        // are being chosen and read.
        const ParticipantsTable* table;
        const ParticipantRecord* row;
        bool measured;
    };
    std::map<std::string, Chosen> chosen;
    // Fields keep the order in which the tables first name them, and one named by several tables
    // is described once.
    std::vector<std::string> fieldOrder;
    for (const auto& table : tables) {
        for (const auto& name : table.fields)
            if (std::find(fieldOrder.begin(), fieldOrder.end(), name) == fieldOrder.end())
                fieldOrder.push_back(name);
        for (const auto& row : table.rows) {
            if (!wanted.count(row.participant))
                continue;
            // With the default empty set this is false for every row, and the first row found
            // stays.
            const bool measured = recorded.count({row.participant, row.session}) > 0;
            const auto held = chosen.find(row.participant);
            // A held row gives way at most once, from unmeasured to measured. With rows for
            // sessions A (no trials), B and C (both with trials), A is taken first, B replaces it
            // and C changes nothing.
            if (held == chosen.end())
                chosen.emplace(row.participant, Chosen{&table, &row, measured});
            else if (measured && !held->second.measured)
                held->second = Chosen{&table, &row, measured};
        }
    }
    // Each participant's answers, as field name to answer.
    std::map<std::string, std::map<std::string, std::string>> answers;
    int consented = 0;
    for (const auto& [participant, c] : chosen) {
        // Indexing creates the entry even where the row has no answers, so the participant still
        // counts in d.participants.
        auto& own = answers[participant];
        consented += c.row->consented;
        // Names and answers are matched by position, and the shorter list ends the loop: a row
        // with fewer answers than fields leaves the rest unanswered.
        for (std::size_t i = 0; i < c.table->fields.size() && i < c.row->answers.size(); ++i)
            own[c.table->fields[i]] = c.row->answers[i];
    }
    ParticipantsDescription d;
    d.participants = int(answers.size());
    d.consented = consented;
    for (const auto& name : fieldOrder) {
        FieldDescription f;
        f.name = name;
        std::vector<double> numbers;
        std::vector<std::string> given;
        for (const auto& [participant, own] : answers) {
            const auto found = own.find(name);
            // A field the participant's table lacks is treated like one left blank: neither adds
            // to n.
            if (found == own.end() || found->second.empty())
                continue;
            given.push_back(found->second);
            if (const auto v = readDecimal(found->second))
                numbers.push_back(*v);
        }
        f.n = int(given.size());
        // One answer that does not read as a number turns the whole field to counts: 21, 22 and
        // "about 20" give three counted answers and no mean. A field nobody answered is not
        // numeric either, and has no counts.
        f.numeric = !given.empty() && numbers.size() == given.size();
        if (f.numeric) {
            double sum = 0;
            for (double v : numbers)
                sum += v;
            f.mean = sum / double(numbers.size());
            // The divisor n - 1 needs two answers at least; with one, sd stays empty. For 20, 22
            // and 24 the mean is 22, the squares sum to 8, and the SD is the root of 8 / 2, that
            // is 2.
            if (numbers.size() > 1) {
                double squares = 0;
                for (double v : numbers)
                    squares += (v - *f.mean) * (v - *f.mean);
                f.sd = std::sqrt(squares / double(numbers.size() - 1));
            }
            f.min = *std::min_element(numbers.begin(), numbers.end());
            f.max = *std::max_element(numbers.begin(), numbers.end());
        } else {
            for (const auto& g : given) {
                // Answers are matched exactly, so "Female" and "female" are counted apart. The
                // search keeps first-answer order, which follows the map's order of participants.
                auto c = std::find_if(f.counts.begin(), f.counts.end(), [&](const auto& p) { return p.first == g; });
                if (c == f.counts.end())
                    f.counts.push_back({g, 1});
                else
                    ++c->second;
            }
        }
        d.fields.push_back(std::move(f));
    }
    return d;
}

namespace {

// The pointer leads into d and is null where no field has that name.
const FieldDescription* fieldNamed(const ParticipantsDescription& d, const std::string& name)
{
    for (const auto& f : d.fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

}  // namespace

// n is the number stated in the sentence; d may cover fewer people, which the later parts allow
// for.
Words participantsSentence(int n, const ParticipantsDescription& d)
{
    std::vector<std::string> j, e;
    if (const auto* gender = fieldNamed(d, "gender"); gender && !gender->numeric) {
        struct Known {
            const char* value;
            const char* japanese;
            const char* one;
            const char* many;
        };
        static const Known known[] = {{"female", "女性", "woman", "women"},
                                      {"male", "男性", "man", "men"},
                                      {"other", "その他", "other", "other"}};
        // Looping over the known values outside fixes the order as women, men, other, whichever
        // was answered first.
        for (const auto& k : known)
            for (const auto& [value, count] : gender->counts)
                if (value == k.value) {
                    j.push_back(std::string(k.japanese) + " " + std::to_string(count) + " 名");
                    e.push_back(std::to_string(count) + " " + (count == 1 ? k.one : k.many));
                }
    }
    std::string ageJ, ageE;
    if (const auto* age = fieldNamed(d, "age"); age && age->numeric && age->mean) {
        ageJ = "平均年齢 " + fixedDecimal(*age->mean, 1) + " 歳";
        ageE = "mean age " + fixedDecimal(*age->mean, 1) + " years";
        if (age->sd) {
            ageJ += "，SD " + fixedDecimal(*age->sd, 1);
            ageE += ", SD " + fixedDecimal(*age->sd, 1);
        }
        // Equal ages give no range. Both ends are set whenever the field is numeric.
        if (*age->min < *age->max) {
            ageJ += "，範囲 " + trimmedDecimal(*age->min, 1) + "–" + trimmedDecimal(*age->max, 1);
            ageE += ", range " + trimmedDecimal(*age->min, 1) + "–" + trimmedDecimal(*age->max, 1);
        }
        // Compared with n, not with the number of forms, so people without a form also count as
        // not having answered.
        if (age->n < n) {
            ageJ += "，" + std::to_string(age->n) + " 名の回答";
            ageE += ", of the " + std::to_string(age->n) + " who answered";
        }
    }
    std::string detailJ, detailE;
    for (const auto& s : j)
        detailJ += (detailJ.empty() ? "" : "，") + s;
    for (const auto& s : e)
        detailE += (detailE.empty() ? "" : ", ") + s;
    // English sets the age off by a semicolon because that part has commas of its own: "7 women, 5
    // men; mean age 21.3 years, SD 1.2".
    if (!ageJ.empty()) {
        detailJ += (detailJ.empty() ? "" : "，") + ageJ;
        detailE += (detailE.empty() ? "" : "; ") + ageE;
    }
    Words w{"参加者は " + std::to_string(n) + " 名", "There " + std::string(n == 1 ? "was " : "were ") +
                                                         std::to_string(n) +
                                                         (n == 1 ? " participant" : " participants")};
    if (!detailJ.empty()) {
        w.japanese += "（" + detailJ + "）";
        w.english += " (" + detailE + ")";
    }
    w.japanese += "であった。";
    w.english += ".";
    // With no rows at all the sentence is silent about forms.
    if (d.participants > 0 && d.participants < n) {
        w.japanese += "参加者票は " + std::to_string(d.participants) + " 名分ある。";
        w.english += " The participant form is on record for " + std::to_string(d.participants) + " of them.";
    }
    // For n = 12, 12 consents give the sentence on all, 9 give the one with the number, and 0 give
    // none. The test above 0 also keeps n = 0 from claiming everyone's consent.
    if (d.consented > 0 && d.consented == n) {
        w.japanese += std::string(n == 1 ? "参加者は" : "全員が") + "試行の前に画面上で説明を読み、参加に同意した。";
        w.english += std::string(n == 1 ? " The participant" : " All participants") +
                     " read the information on screen and gave consent before the trials.";
    } else if (d.consented > 0) {
        w.japanese += std::to_string(d.consented) + " 名は試行の前に画面上で参加に同意した（ほかの参加者の同意は記録にない）。";
        w.english += " " + std::to_string(d.consented) + " of them gave consent on screen before the trials (the "
                     "others' consent is not on record).";
    }
    return w;
}

}  // namespace yabane
