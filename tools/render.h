#pragma once

// Writing what a request asked for of its drawn stimulus (tools/drawn.h): the images as BMP or
// PNG, the geometry as JSON.

#include <filesystem>
#include <ostream>
#include <vector>

#include "export/save.h"
#include "tools/drawn.h"
#include "tools/request.h"

namespace yabane::render {

// Stages the requested files in the group and writes a description asked for on standard output;
// throws Error when a file cannot be written. The outputs are not checked against each other
// (outputFiles does that).
void stage(SaveGroup& files, const Request& request, const Rendered& rendered, std::ostream& standardOutput);

// The files a request writes, each as an absolute path without "." or ".." (standard output not
// counted), a relative one taken in the working folder given. Throws UsageError when two of its
// outputs name the same file.
std::vector<std::string> outputFiles(const Request& request, const std::filesystem::path& workingFolder);

// Flushes what was written to standard output; throws StreamWriteError with the system's cause when
// it could not all be written (a full device, a pipe whose reader is gone).
void flushStandardOutput(std::ostream& out);

// Writes the requested files together (each replaced only by a complete file) and the description;
// throws Error when a file cannot be written.
void write(const Request& request, const Rendered& rendered, std::ostream& standardOutput);

}  // namespace yabane::render
