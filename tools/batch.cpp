#include "batch.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include "csv.h"
#include "export/save.h"
#include "render.h"
#include "stimulus/error.h"

namespace yabane::render {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFilesPerCommit = 64;

class Progress {
public:
    Progress(std::ostream& err, int total) : err_(err), total_(total), start_(Clock::now()), last_(start_) {}
    ~Progress()
    {
        if (shown_)
            err_ << "\n";
    }
    void done(int count)
    {
        const auto now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) || (now - last_ < std::chrono::milliseconds(100) && count < total_))
            return;
        last_ = now;
        shown_ = true;
        err_ << "\rrendered " << count << " of " << total_ << std::flush;
    }
    // A message on its own line, even while the progress line is up.
    std::ostream& message()
    {
        if (shown_)
            err_ << "\n";
        shown_ = false;
        return err_;
    }

private:
    std::ostream& err_;
    int total_;
    Clock::time_point start_, last_;
    bool shown_ = false;
};

bool knownOption(const std::string& name)
{
    for (const auto& o : stimulusOptions())
        if (o.name == name)
            return true;
    return false;
}

} // namespace

BatchOutcome runBatch(const std::string& path, const Request& defaults, std::ostream& out, std::ostream& err)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw UsageError("cannot read the batch file '" + path + "'");
    std::ostringstream text;
    text << file.rdbuf();

    std::vector<CsvRecord> records;
    try {
        records = parseCsv(text.str());
    } catch (const CsvError& e) {
        throw UsageError(path + ": " + e.what());
    }
    if (records.empty())
        throw UsageError(path + ": no header row");
    const std::vector<std::string>& header = records.front().cells;
    for (const auto& name : header)
        if (!knownOption(name))
            throw UsageError(path + ": unknown column '" + name + "'");

    BatchOutcome outcome;
    outcome.rows = static_cast<int>(records.size()) - 1;
    Progress progress(err, outcome.rows);
    // Finished rows' files are put in place together, a few dozen at a time: one flush to disk for
    // all of them instead of one per file.
    SaveGroup finished;
    const auto commit = [&] {
        try {
            finished.commit();
        } catch (const std::exception& e) {
            ++outcome.failed;
            progress.message() << "yabane-render: " << path << ": " << e.what() << "\n";
            finished.discard();
        }
    };
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        try {
            if (record.cells.size() != header.size())
                throw UsageError(std::to_string(record.cells.size()) + " cells where the header has " +
                                 std::to_string(header.size()));
            Request request = defaults;
            for (std::size_t c = 0; c < header.size(); ++c)
                if (!record.cells[c].empty())
                    apply(request, header[c], record.cells[c]);
            SaveGroup row;
            stage(row, request, draw(request), out);
            finished.adopt(std::move(row));
        } catch (const std::exception& e) {
            ++outcome.failed;
            progress.message() << "yabane-render: " << path << " line " << record.line << ": " << e.what() << "\n";
        }
        if (finished.size() >= kFilesPerCommit)
            commit();
        progress.done(static_cast<int>(r));
    }
    commit();
    return outcome;
}

} // namespace yabane::render
