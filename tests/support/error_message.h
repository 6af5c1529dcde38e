#pragma once

// EXPECT_ERROR_MESSAGE(statement, Type, texts...): the statement throws a Type (or one derived from
// it) with the texts named: the message (what(), Japanese), its English, its cause:
//     EXPECT_ERROR_MESSAGE(save(p), FileCreateError, "ファイル p を作成できません");
//     EXPECT_ERROR_MESSAGE(save(p), FileCreateError, .japanese = "…", .cause = "the folder … does not exist");
// A statement that throws nothing or something else fails, saying what it threw.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>

#include "base/error.h"

namespace yabane::testing {

struct ErrorText {
    std::optional<std::string> japanese = std::nullopt;
    std::optional<std::string> english = std::nullopt;
    std::optional<std::string> cause = std::nullopt;
};

template <class Expected, class Statement>
::testing::AssertionResult throwsWithText(Statement&& statement, const char* type, const ErrorText& text)
{
    try {
        statement();
    } catch (const Expected& e) {
        if (text.japanese && e.what() != *text.japanese)
            return ::testing::AssertionFailure()
                   << type << "'s message is\n  " << e.what() << "\nnot\n  " << *text.japanese;
        if constexpr (std::is_base_of_v<Error, Expected>) {
            if (text.english && e.message(Language::English) != *text.english)
                return ::testing::AssertionFailure()
                       << type << "'s English is\n  " << e.message(Language::English) << "\nnot\n  " << *text.english;
            if (text.cause && e.cause() != *text.cause)
                return ::testing::AssertionFailure()
                       << type << "'s cause is\n  " << e.cause() << "\nnot\n  " << *text.cause;
        }
        return ::testing::AssertionSuccess();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "threw another exception than " << type << ": " << e.what();
    }
    return ::testing::AssertionFailure() << "threw nothing, not " << type;
}

}  // namespace yabane::testing

#define EXPECT_ERROR_MESSAGE(statement, Type, ...)                                                                     \
    EXPECT_TRUE(                                                                                                       \
        ::yabane::testing::throwsWithText<Type>([&] { statement; }, #Type, ::yabane::testing::ErrorText{__VA_ARGS__}))
