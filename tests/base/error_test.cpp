#include "base/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace yabane {
namespace {

TEST(Echoed, CutsAtEightyCharactersNeverInsideOne)
{
    EXPECT_EQ(echoed(""), "");
    EXPECT_EQ(echoed(std::string(80, 'a')), std::string(80, 'a'));
    EXPECT_EQ(echoed(std::string(81, 'a')), std::string(80, 'a') + "…");
    std::string japanese;
    for (int i = 0; i < 81; ++i)
        japanese += "長";  // three bytes each
    std::string eighty;
    for (int i = 0; i < 80; ++i)
        eighty += "長";
    // 81 characters are 243 bytes; the cut falls after byte 240, as one at byte 80 would split a
    // character.
    EXPECT_EQ(echoed(japanese), eighty + "…");
    EXPECT_EQ(echoed(eighty), eighty);
}

}  // namespace
// In Japanese the system's words of a common file error come in Japanese, the system's own after
// them for a search; in English, and for a cause of our own, as they are.
TEST(Error, TheSystemsCauseIsSaidInTheMessagesLanguage)
{
    const std::string missing = std::strerror(ENOENT);
    EXPECT_EQ(causeIn(missing, Language::Japanese), "そのようなファイルやフォルダはありません（" + missing + "）");
    EXPECT_EQ(causeIn(missing, Language::English), missing);
    EXPECT_EQ(causeIn("its folder takes no new file", Language::Japanese), "its folder takes no new file");
    const Error e({"ファイル x を開けません", "cannot open the file x"}, std::strerror(ENOSPC));
    EXPECT_EQ(messageWithCause(e, Language::Japanese),
              "ファイル x を開けません: ディスクに空きがありません（" + std::string(std::strerror(ENOSPC)) + "）");
}

// A cause in our own words is said in the message's language; one written with a system's text
// inside says that part in the language too.
TEST(Error, OurOwnCausesAreSaidInTheMessagesLanguage)
{
    const FileCreateError own("x", Words{"パイプを読むプロセスがありません", "no process is reading the pipe"});
    EXPECT_EQ(messageWithCause(own, Language::Japanese), "ファイル x を作成できません: パイプを読むプロセスがありません");
    EXPECT_EQ(messageWithCause(own, Language::English), "cannot create the file x: no process is reading the pipe");
    const StreamWriteError written("x", ENOSPC, Words{"書き出た分を取り消せませんでした", "what got out could not be taken back"});
    EXPECT_EQ(written.cause(Language::Japanese), "x: ディスクに空きがありません（" + std::string(std::strerror(ENOSPC)) +
                                                     "）。書き出た分を取り消せませんでした");
    EXPECT_EQ(written.cause(), "x: " + std::string(std::strerror(ENOSPC)) + "; what got out could not be taken back");
}

}  // namespace yabane
