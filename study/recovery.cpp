/*
 * Names the file for unsaved trials after the results file and the session, and finds such files
 * again by the same pattern. recoveryPath and recoveriesBeside must agree on the mark and the
 * ending, or written files would not be found.
 */
#include "study/recovery.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace yabane {
namespace {

constexpr std::string_view kMark = ".unsaved-";

}  // namespace

std::string recoveryPath(const std::string& resultsPath, const std::string& session)
{
    if (resultsPath.empty())
        return "unsaved-" + session + ".csv";
    return resultsPath + std::string(kMark) + session + ".csv";
}

std::vector<std::string> recoveriesBeside(const std::string& resultsPath)
{
    const std::filesystem::path results(resultsPath);
    const std::string prefix = results.filename().string() + std::string(kMark);
    // A bare file name has an empty parent path, which cannot be listed; the names found are then
    // returned without the "." in front.
    const std::filesystem::path folder = results.has_parent_path() ? results.parent_path() : ".";
    std::vector<std::string> found;
    std::error_code error;
    // The error_code forms end the loop on a failure instead of throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The 4 is the length of ".csv": a name with nothing between mark and ending is passed
        // over.
        if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 || !name.ends_with(".csv"))
            continue;
        found.push_back((results.has_parent_path() ? folder / name : std::filesystem::path(name)).string());
    }
    // Directory iteration has no specified order.
    std::sort(found.begin(), found.end());
    return found;
}

Words recoveryWords(const std::string& recovery)
{
    const std::string name = std::filesystem::path(recovery).filename().string();
    return {name + " に、この記録ファイルに保存されなかった試行があります",
            name + " holds trials that were not saved in this file"};
}

}  // namespace yabane
