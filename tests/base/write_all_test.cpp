/*
 * Drives writeAll against a real pipe, with a scripted write function in between that can shorten,
 * interrupt or fail chosen calls. Each table row gives a script and the expected result, errno,
 * number of calls and bytes that reached the pipe. Two further tests pass no function and so take
 * the default way of writing, once with an empty piece in the middle and once on a bad descriptor.
 */
#include "base/write_all.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace yabane {
namespace {

// A pipe whose read end collects what was written.
class Pipe {
public:
    Pipe()
    {
        if (::pipe2(fds_, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
    }
    ~Pipe()
    {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int in() const { return fds_[1]; }
    // The write end is closed first, since read reports the end of the data only when no writer is
    // left; otherwise the loop would wait forever.
    std::string drain()
    {
        ::close(fds_[1]);
        // A fresh descriptor takes the closed one's place, so the destructor still has two of its
        // own to close.
        fds_[1] = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::string all;
        char buffer[256];
        for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;)
            all.append(buffer, std::size_t(n));
        return all;
    }

private:
    int fds_[2];
};

std::span<const std::uint8_t> bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Answers each call with the next scripted result: a positive count writes at most that many
// bytes, -1 fails with the scripted errno, 0 writes nothing. Past the script, every write is whole.
struct ScriptedWrite {
    struct Answer {
        ssize_t count;
        int error = 0;
    };
    std::vector<Answer> script;
    int calls = 0;

    WriteFunction function()
    {
        // The lambda counts calls in this object, so the object must outlive the function it hands
        // out.
        return [this](int fd, const void* data, std::size_t size) -> ssize_t {
            const std::size_t i = std::size_t(calls++);
            if (i >= script.size())
                return ::write(fd, data, size);
            const Answer a = script[i];
            if (a.count < 0) {
                errno = a.error;
                return -1;
            }
            // The count is capped at the size asked for, so a script entry larger than the rest of
            // a piece is harmless.
            return a.count == 0 ? 0 : ::write(fd, data, std::min(size, std::size_t(a.count)));
        };
    }
};

struct Row {
    const char* name;
    std::vector<ScriptedWrite::Answer> script;
    bool succeeds;
    int error;  // when it fails
    int calls;  // every call the loop made
    const char* written;
};

// gtest prints a row into the test's listed name; its name says what it shows.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class WriteAllRows : public ::testing::TestWithParam<Row> {};

// Two pieces, "abcd" and "efg".
TEST_P(WriteAllRows, RetriesInterruptionsAndShortWritesUntilDoneOrFailed)
{
    const Row& row = GetParam();
    Pipe pipe;
    ScriptedWrite write{row.script};
    const std::string first = "abcd", second = "efg";
    const std::span<const std::uint8_t> pieces[] = {bytes(first), bytes(second)};
    // Cleared so that an error found afterwards comes from this call. The zero-write row relies on
    // it: the script sets no errno there, so EIO must come from writeAll.
    errno = 0;
    const bool ok = writeAll(pipe.in(), pieces, write.function());
    // Kept at once, because later calls may change errno.
    const int error = errno;
    EXPECT_EQ(ok, row.succeeds);
    if (!row.succeeds) {
        EXPECT_EQ(error, row.error);
    }
    EXPECT_EQ(write.calls, row.calls);
    EXPECT_EQ(pipe.drain(), row.written);
}

// In ShortThenInterruptedThenRest the calls go "abc", interrupted, "d", "efg": four calls, the
// interrupted one counted. A piece is finished before the next begins, so whole writes take two
// calls.
INSTANTIATE_TEST_SUITE_P(
    Script, WriteAllRows,
    ::testing::Values(Row{"WholeWrites", {}, true, 0, 2, "abcdefg"},
                      Row{"InterruptedTwiceThenWhole", {{-1, EINTR}, {-1, EINTR}}, true, 0, 4, "abcdefg"},
                      Row{"OneByteAtATime", {{1}, {1}, {1}, {1}, {1}, {1}, {1}}, true, 0, 7, "abcdefg"},
                      Row{"ShortThenInterruptedThenRest", {{3}, {-1, EINTR}}, true, 0, 4, "abcdefg"},
                      Row{"NothingWrittenIsAnInputOutputError", {{2}, {0}}, false, EIO, 2, "ab"},
                      Row{"DiskFullInTheSecondPiece", {{4}, {-1, ENOSPC}}, false, ENOSPC, 2, "abcd"},
                      Row{"InterruptedThenDiskFull", {{-1, EINTR}, {-1, ENOSPC}}, false, ENOSPC, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteAll, WithoutAFunctionGathersThePiecesAndSkipsEmptyOnes)
{
    Pipe pipe;
    const std::string a = "head", empty, b = "rows";
    const std::span<const std::uint8_t> pieces[] = {bytes(a), bytes(empty), bytes(b)};
    ASSERT_TRUE(writeAll(pipe.in(), pieces));
    EXPECT_EQ(pipe.drain(), "headrows");
}

TEST(WriteAll, WithoutAFunctionAClosedDescriptorFailsWithItsError)
{
    const std::string a = "x";
    const std::span<const std::uint8_t> pieces[] = {bytes(a)};
    errno = 0;
    // Descriptor -1 is never open, so the system itself supplies EBADF.
    EXPECT_FALSE(writeAll(-1, pieces));
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace yabane
