// yabane-render: the window's stimuli from the command line, one at a time or in batches.
// Exit status: 0 done, 1 a field did not parse or a file could not be written, 2 a usage error.

#include <iostream>
#include <string>

#include "batch.h"
#include "render.h"
#include "request.h"

namespace {

using namespace yabane::render;

void printHelp(std::ostream& out)
{
    out << "Usage: yabane-render [OPTION VALUE]... [--test FILE] [--comparison FILE] [--describe FILE]\n"
           "       yabane-render [OPTION VALUE]... --batch FILE.csv\n"
           "\n"
           "Draws the test and comparison stimuli exactly as the yabane window does after pressing the\n"
           "draw button from a fresh start. Field values are parsed like the window's fields.\n"
           "\n";
    for (const auto& o : stimulusOptions()) {
        std::string left = "  --" + std::string(o.name) + (o.valueName.empty() ? "" : " " + std::string(o.valueName));
        left.resize(std::max<std::size_t>(left.size() + 1, 36), ' ');
        out << left << o.help;
        if (!o.defaultValue.empty())
            out << " [default: " << o.defaultValue << "]";
        out << "\n";
    }
    out << "  --batch FILE.csv                  one stimulus per row; the header names options without\n"
           "                                    '--' (columns test, comparison, describe for outputs)\n"
           "  --help                            show this help\n";
}

} // namespace

int main(int argc, char** argv)
{
    Request request;
    std::string batchPath;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string arg = argv[i];
            if (arg == "--help" || arg == "-h") {
                printHelp(std::cout);
                return 0;
            }
            if (arg.rfind("--", 0) != 0)
                throw UsageError("unexpected argument '" + arg + "'");
            std::string name = arg.substr(2);
            std::string value;
            bool hasValue = false;
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                hasValue = true;
            }
            if (name == "batch" || takesValue(name)) {
                if (!hasValue) {
                    if (i + 1 >= argc)
                        throw UsageError("option '--" + name + "' needs a value");
                    value = argv[++i];
                }
            }
            if (name == "batch")
                batchPath = value;
            else
                apply(request, name, value);
        }
    } catch (const UsageError& e) {
        std::cerr << "yabane-render: " << e.what() << " (see --help)\n";
        return 2;
    }

    if (!batchPath.empty()) {
        try {
            const BatchOutcome outcome = runBatch(batchPath, request, std::cout, std::cerr);
            if (outcome.failed > 0) {
                std::cerr << "yabane-render: " << outcome.failed << " of " << outcome.rows << " rows failed\n";
                return 1;
            }
            return 0;
        } catch (const UsageError& e) {
            std::cerr << "yabane-render: " << e.what() << "\n";
            return 2;
        }
    }

    try {
        write(request, draw(request), std::cout);
    } catch (const std::exception& e) {
        std::cerr << "yabane-render: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
