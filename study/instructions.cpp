/*
 * Settles which text the participant reads before the trials. keysUsed reduces the plan's
 * conditions to three flags, and builtInInstructions picks one of three bilingual texts by them.
 * instructionsFor falls back on that text only when no file was given and none lies beside the
 * plan.
 */
#include "study/instructions.h"

#include <algorithm>
#include <filesystem>

#include "base/error.h"
#include "study/method_kind.h"
#include "study/text_file.h"

namespace yabane {

KeysUsed keysUsed(const std::vector<PlannedCondition>& conditions)
{
    // All three are set to false because the struct's own defaults describe an adjustment plan and
    // would name keys that a plan of forced choices lacks. An empty list leaves them false, and
    // builtInInstructions then gives the adjustment text without the height keys.
    KeysUsed keys{false, false, false};
    for (const auto& c : conditions) {
        const bool adjusting = !kindOf(c.method).choice;
        keys.adjust = keys.adjust || adjusting;
        // A forced-choice row is answered, not adjusted, so its adjustHeight must not bring the
        // height keys into the text.
        keys.height = keys.height || (adjusting && c.adjustHeight);
        keys.choose = keys.choose || !adjusting;
    }
    return keys;
}

Words builtInInstructions(const KeysUsed& keys)
{
    const Words begin{"Space キーを押すと始まります。", "Press Space to begin."};
    if (keys.choose && !keys.adjust)
        return Words{"これから、2つの図形が左右に並んで表示されます。\n"
                     "矢羽のある図形の主線と、矢羽のない図形（比較刺激）の、どちらが長く見えるかを答えてください。"
                     "迷っても、どちらかを選んでください。\n\n"
                     "←\u3000左の図形が長く見える\n"
                     "→\u3000右の図形が長く見える\n"
                     "Esc\u3000中断\n\n",
                     "Two figures will appear side by side.\n"
                     "Say which looks longer: the main line of the figure with fins, or the figure without fins "
                     "(the comparison). If unsure, choose one anyway.\n\n"
                     "Left arrow\u3000the left figure looks longer\n"
                     "Right arrow\u3000the right figure looks longer\n"
                     "Esc\u3000stop\n\n"} +
               begin;
    // Plans with forced choices alone have returned above, so this is the mixed case. The order of
    // the two tests matters: swapped, this one would also take the plans without adjustment.
    if (keys.choose)
        return Words{"これから、2つの図形が左右に並んで表示されます。試行は 2 種類あります。\n"
                     "調整: 矢羽のない図形（比較刺激）の横の長さを、矢羽のある図形の主線と同じ長さに見えるまで ← → "
                     "で調整し",
                     "Two figures will appear side by side. There are two kinds of trial.\n"
                     "Adjust: with Left and Right make the figure without fins (the comparison) as long as the "
                     "main line of the figure with fins looks"} +
               (keys.height ? Words{"（↑ ↓ で高さ）", " (Up and Down change its height)"} : Words{}) +
               Words{"、Enter または Space で決定します。\n"
                     "選択: 画面の下に「どちらが長く見えますか？」と出る試行では、長く見える方を ← （左）か → "
                     "（右）で答えます。\n\n"
                     "Esc\u3000中断\n\n",
                     ", then press Enter or Space.\n"
                     "Choose: when \"Which looks longer?\" appears below, answer with Left (the left figure) or "
                     "Right (the right figure).\n\n"
                     "Esc\u3000stop\n\n"} +
               begin;
    return Words{"これから、2つの図形が左右に並んで表示されます。\n"
                 "矢羽のない図形（比較刺激）の横の長さを、矢羽のある図形の主線と同じ長さに見えるまで調整してください。"
                 "\n\n"
                 "← →\u3000比較刺激を短く・長くする（Shift を押しながらで 5 ピクセルずつ）\n",
                 "Two figures will be shown side by side.\n"
                 "Adjust the length of the figure without fins (the comparison) until it looks as long as the main "
                 "line of the figure with fins.\n\n"
                 "← →  shorten or lengthen the comparison (with Shift, 5 pixels at a time)\n"} +
           (keys.height ? Words{"↑ ↓\u3000比較刺激の高さを変える\n", "↑ ↓  change the comparison's height\n"}
                        : Words{}) +
           Words{"Enter または Space\u3000決定して次へ\nEsc\u3000中断\n\n",
                 "Enter or Space  confirm and go on\nEsc  pause\n\n"} +
           begin;
}

Words instructionsFor(const std::string& given, const std::string& planPath, const KeysUsed& keys)
{
    std::string path = given;
    if (path.empty() && !planPath.empty()) {
        const std::filesystem::path plan(planPath);
        // stem() drops only the last extension, so runs/pilot.v2.csv looks for
        // runs/pilot.v2.instructions.txt.
        const auto named = plan.parent_path() / (plan.stem().string() + ".instructions.txt");
        // Only this derived name may be absent without an error. A path given by the caller skips
        // the test and goes straight to reading, so a mistyped name is reported instead of being
        // replaced by the built-in text.
        if (std::filesystem::exists(named))
            path = named.string();
    }
    if (path.empty())
        return builtInInstructions(keys);
    const std::string text = readShownText(path, path, {"説明のファイル", "the instructions file"});
    return {text, text};
}

}  // namespace yabane
