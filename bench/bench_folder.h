#pragma once

// The folder the benchmarks write their files to: YABANE_BENCH_DIR, else a folder of their own
// under the system's temporary one.

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path benchFolder()
{
    const char* env = std::getenv("YABANE_BENCH_DIR");
    std::filesystem::path p = env ? env : std::filesystem::temp_directory_path() / "yabane-bench";
    std::filesystem::create_directories(p);
    return p;
}
