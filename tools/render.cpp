#include "tools/render.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>

#include <sys/mman.h>
#include <unistd.h>

#include "export/bmp.h"
#include "export/png_encoder.h"
#include "export/save.h"
#include "tools/describe.h"

namespace yabane::render {

std::vector<std::string> outputFiles(const Request& request, const std::filesystem::path& workingFolder)
{
    std::vector<std::string> files;
    const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
        {"--test", &request.testPath},
        {"--comparison", &request.comparisonPath},
        {"--describe", &request.describePath}};
    std::vector<const char*> options;
    for (const auto& [option, path] : outputs) {
        if (!*path || **path == "-" || (*path)->empty())
            continue;
        const std::string file = (workingFolder / **path).lexically_normal().string();
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i] == file)
                throw UsageError(
                    {std::string(options[i]) + " と " + option + " が同じファイル '" + echoed(**path) +
                         "' を指しています",
                     std::string(options[i]) + " and " + option + " name the same file '" + echoed(**path) + "'"});
        files.push_back(file);
        options.push_back(option);
    }
    return files;
}

namespace {

// The image's memory made in one system call before its pixels are painted, instead of a page
// fault for each of its pages (in a virtual machine each fault is dear). Only a hint: where the
// system does not take it, the pages come as they are touched. For a process's one draw only: a
// batch's rows draw into memory its earlier rows have made already.
void populate(const Canvas& canvas)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(&canvas);
    const std::uintptr_t begin = (start + page - 1) / page * page, end = (start + sizeof canvas) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

}  // namespace

void stage(SaveGroup& files, const Request& request, const Rendered& rendered, std::ostream& standardOutput)
{
    // A BMP is written straight from the canvas's rows.
    const auto put = [&](const std::string& path, const Canvas& c) {
        if (request.png)
            files.stage(path, encodePng(c));
        else
            files.stage(path, BmpFile(c).pieces());
    };
    if (request.testPath)
        put(*request.testPath, rendered.test);
    if (request.comparisonPath)
        put(*request.comparisonPath, rendered.comparison);
    if (request.describePath) {
        const std::string json = describe(rendered);
        if (*request.describePath == "-") {
            standardOutput << json;
            flushStandardOutput(standardOutput);
        } else
            files.stage(*request.describePath,
                        std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    }
}

void flushStandardOutput(std::ostream& out)
{
    errno = 0;
    out.flush();
    if (!out) {
        const int error = errno;
        out.clear();
        throw StreamWriteError("standard output", error);
    }
}

void write(const Request& request, const Rendered& rendered, std::ostream& standardOutput)
{
    outputFiles(request, std::filesystem::current_path());
    if (request.testPath)
        populate(rendered.test);
    if (request.comparisonPath)
        populate(rendered.comparison);
    SaveGroup files;
    stage(files, request, rendered, standardOutput);
    files.commit();
}

}  // namespace yabane::render
