/*
 * Checks fixed strings against two functions: one finds the first character that must not be shown
 * raw and describes it in both languages, the other writes such characters out as escapes. A table
 * of byte sequences with the expected English words drives the first, and whole strings the
 * second. The table's failure messages go through visibleText, so a failing row is printed with
 * its control characters escaped.
 */
#include <gtest/gtest.h>

#include "base/unsafe_text.h"

namespace yabane {
namespace {

TEST(UnsafeText, NamesTheFirstCharacterThatCannotBeShown)
{
    const struct {
        std::string text;
        const char* english;  // empty: none
    } rows[] = {
        {"P01", ""},
        {"参加者 Ａ-1 é", ""},
        {"\xF0\x9F\x98\x80", ""},  // U+1F600, four bytes
        {std::string("P\0 1", 4), "the control character U+0000"},
        {"P\t1", "the control character U+0009"},
        {"P\x7F", "the control character U+007F"},
        {"P\xC2\x85", "the control character U+0085"},
        {"P\xFF", "the byte 0xFF, which is not UTF-8"},
        {"P\xC3", "the byte 0xC3, which is not UTF-8"},              // cut short
        {"P\xC0\xAF", "the byte 0xC0, which is not UTF-8"},          // an overlong '/'
        {"P\xED\xA0\x80", "the byte 0xED, which is not UTF-8"},      // a surrogate
        {"P\xF4\x90\x80\x80", "the byte 0xF4, which is not UTF-8"},  // above U+10FFFF
        {"abc\xE2\x80\xAE"
         "cba",
         "the bidirectional control U+202E"},
        {"\xE2\x81\xA6x", "the bidirectional control U+2066"},
        {"\xE2\x80\x8F", "the bidirectional control U+200F"},
        {"\xD8\x9C", "the bidirectional control U+061C"},
        {"\xE2\x80\x8B", ""},  // a zero-width space is shown (as nothing)
    };
    for (const auto& row : rows) {
        // No finding is turned into an empty string, so one comparison serves both kinds of row.
        const auto found = unsafeCharacter(row.text);
        EXPECT_EQ(found ? found->english : "", row.english) << visibleText(row.text);
    }
    EXPECT_EQ(unsafeCharacter("a\xE2\x80\xAE")->japanese, "書字方向の制御文字 U+202E");
}

TEST(UnsafeText, WritesOutWhatCannotBeShown)
{
    // The NUL is added as a char because a plain C string would end at it. The literals break
    // before a and b because a hex escape takes in the hex digits that follow it.
    EXPECT_EQ(visibleText(std::string("P") + '\0' +
                          "1\xFF"
                          "a\xE2\x80\xAE"
                          "b\xC2\x85 内向"),
              "P\\x001\\xFFa\\u202Eb\\u0085 内向");
    // A backslash already in the text is not doubled.
    EXPECT_EQ(visibleText("plain \\ text"), "plain \\ text");
}

}  // namespace
}  // namespace yabane
