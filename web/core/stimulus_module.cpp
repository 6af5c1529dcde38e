// The browser's module: draws a stimulus from yabane-render's option names, as yabane-render draws
// it, or gives the message yabane-render gives. A Stimulus keeps its last drawing's images as RGBA
// bytes in the module's memory, where the page reads them without a copy (the views stay valid
// until the next draw).

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "base/usage_words.h"
#include "tools/drawn.h"
#include "tools/messages.h"
#include "tools/request.h"
#include "web/core/rgba.h"

namespace {

using yabane::Language;

// The options that name a file or format: the page draws, it writes nothing.
bool writesAFile(const std::string& name)
{
    return name == "test" || name == "comparison" || name == "describe" || name == "png";
}

class Stimulus {
public:
    // names and values: the query's pairs in order; lang (ja or en) chooses the message's
    // language. True when drawn; else message() says why and the images are as before.
    bool draw(const std::vector<std::string>& names, const std::vector<std::string>& values)
    {
        Language language = Language::Japanese;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == "lang" && values[i] == "en")
                language = Language::English;
        yabane::render::Request request;
        try {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == "lang")
                    continue;
                if (!yabane::render::isOption(names[i]) || writesAFile(names[i]))
                    throw yabane::render::UsageError(yabane::usage::unknownOption(names[i]));
                yabane::render::apply(request, names[i], values[i]);
            }
        } catch (const yabane::render::UsageError& e) {
            message_ = e.message(language);
            return false;
        }
        try {
            // Fresh images every time, as each run of yabane-render has them.
            const yabane::render::Rendered drawn = yabane::render::draw(request);
            yabane::toRgba(drawn.test, test_);
            yabane::toRgba(drawn.comparison, comparison_);
        } catch (const std::exception& e) {
            message_ = yabane::render::drawMessage(e, request, language);
            return false;
        }
        message_.clear();
        return true;
    }
    const std::string& message() const { return message_; }
    emscripten::val test() const { return emscripten::val(emscripten::typed_memory_view(test_.size(), test_.data())); }
    emscripten::val comparison() const
    {
        return emscripten::val(emscripten::typed_memory_view(comparison_.size(), comparison_.data()));
    }

private:
    std::vector<std::uint8_t> test_, comparison_;
    std::string message_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(yabane_stimulus)
{
    emscripten::register_vector<std::string>("StringList");
    emscripten::class_<Stimulus>("Stimulus")
        .constructor<>()
        .function("draw", &Stimulus::draw)
        .function("message", &Stimulus::message)
        .function("test", &Stimulus::test)
        .function("comparison", &Stimulus::comparison);
}
