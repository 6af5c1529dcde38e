/*
 * Builds one status line in Japanese and English side by side by appending, in order, the results
 * file, the unsaved count, the unreadable lines and the recoveries; each part brings its own
 * leading space.
 */
#include "study/session_state.h"

#include <filesystem>

#include "study/recovery.h"

namespace yabane {

Words sessionStateWords(const MeasurementSession& session)
{
    // Null while no results file is chosen, hence the second check of it further down.
    const TrialSink* file = session.results();
    Words out = file ? Words{file->path(), file->path()} : Words{"記録ファイル未選択", "No results file chosen"};
    if (session.hasPending()) {
        const std::string n = std::to_string(session.unsavedTrials());
        out = out + Words{"　未保存 " + n + " 件", "  " + n + " unsaved"};
    }
    if (file && !file->damagedLines().empty()) {
        const auto& lines = file->damagedLines();
        std::string where;
        for (std::size_t i = 0; i < lines.size() && i < 10; ++i)
            where += (i ? ", " : "") + std::to_string(lines[i].line);
        // The count stays the full one: 12 damaged lines give "12 lines", ten numbers and then
        // "…".
        if (lines.size() > 10)
            where += ", …";
        const std::string name = std::filesystem::path(file->path()).filename().string();
        const std::string count = std::to_string(lines.size());
        out = out + Words{"　" + name + ": " + count + " 行を読めませんでした（" + where + " 行目）",
                          "  " + name + ": " + count + " lines could not be read (lines " + where + ")"};
    }
    for (const std::string& recovery : session.recoveries())
        out = out + Words{"　", "  "} + recoveryWords(recovery);
    return out;
}

}  // namespace yabane
