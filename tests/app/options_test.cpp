// The window's command line: a bad value of a session setting is a usage error that names it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "support/temporary_folder.h"

namespace {

TEST(WindowOptions, ABadSettingIsAUsageErrorNamingItsOption)
{
    yabane::testing::TemporaryFolder folder;
    const struct {
        const char* arguments;
        const char* message;
    } rows[] = {
        {"--viewing-distance 0", "--viewing-distance takes a length in millimetres above 0, not '0'"},
        {"--pixel-pitch abc", "--pixel-pitch takes a length in millimetres above 0, not 'abc'"},
        {"--blank -3", "--blank takes whole milliseconds from 0, not '-3'"},
        {"--surround 256", "--surround takes a grey from 0 to 255, not '256'"},
        {"--break-every 2.5", "--break-every takes a whole number of trials from 0 (no breaks), not '2.5'"},
        {"--screen 0", "--screen takes the screen's number from 1, not '0'"},
        {"--blank", "missing value after '--blank'"},
        {"--surroundings 3", "unknown argument '--surroundings'"},
    };
    for (const auto& row : rows) {
        const std::string err = folder / "err.txt";
        const std::string command = std::string("QT_QPA_PLATFORM=offscreen HOME=") + folder.path().string() + " " +
                                    YABANE_WINDOW + " " + row.arguments + " 2>" + err;
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << row.arguments;
        EXPECT_EQ(WEXITSTATUS(status), 2) << row.arguments;
        std::ifstream in(err);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(text.find(std::string("yabane: ") + row.message), std::string::npos) << text;
    }
}

}  // namespace
