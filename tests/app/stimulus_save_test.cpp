/*
 * Saves a drawn stimulus under the default path and checks that one file of a BMP's exact size
 * appears. Where the backslash is an ordinary character, the whole path is a single file name in
 * the current folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/stimulus_save.h"
#include "export/bmp.h"
#include "support/session.h"
#include "support/temporary_folder.h"

namespace {

TEST(SaveButton, TheDefaultPathIsTakenAsTyped)
{
    yabane::testing::TemporaryFolder folder;
    yabane::testing::Session session;
    session.clickDraw();
    // The current folder belongs to the whole process, so it is put back before the check.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    session.parameters.setSavePath(std::string(yabane::kDefaultSavePath));
    yabane::saveTestStimulus(session.parameters, session.test);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(std::filesystem::file_size(folder / "c:\\stimulus.bmp"), yabane::kBmpFileSize);
}

}  // namespace
