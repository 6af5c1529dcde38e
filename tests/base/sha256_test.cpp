#include "base/sha256.h"

#include <gtest/gtest.h>

namespace yabane {
namespace {

// The digests as GNU coreutils' sha256sum gives them (the first three are also FIPS 180-4's
// examples).
TEST(Sha256, KnownDigests)
{
    const struct {
        std::string text;
        const char* digest;
    } rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // 55, 56 and 64 bytes: the length just fits, just does not, a whole block.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {"fin-angle\n15\n", "f4355cd218ca9ea92272fe75f3396996c0e8e94e28f007278330876b3d7d4e85"},
        {std::string(1000, 'x'), "44f8354494a5ba03ba1792a8d3e9c534c47a9181980fde7a3f44b06ef2ae7c7f"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(sha256Hex(row.text), row.digest) << row.text.size();
}

}  // namespace
}  // namespace yabane
