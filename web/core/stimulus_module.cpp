// The browser's module: draws a stimulus from yabane-render's option names, as yabane-render draws
// it, and gives both images as RGBA for a canvas, or the message yabane-render gives.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

#include "base/usage_words.h"
#include "tools/drawn.h"
#include "tools/messages.h"
#include "tools/request.h"

namespace {

using yabane::Language;

// The options that name a file or format: the page draws, it writes nothing.
bool writesAFile(const std::string& name)
{
    return name == "test" || name == "comparison" || name == "describe" || name == "png";
}

emscripten::val image(const yabane::Canvas& canvas)
{
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(yabane::Canvas::kWidth) * yabane::Canvas::kHeight * 4);
    const auto bytes = canvas.bytes();  // blue, green, red
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        rgba.push_back(bytes[i + 2]);
        rgba.push_back(bytes[i + 1]);
        rgba.push_back(bytes[i]);
        rgba.push_back(255);
    }
    emscripten::val out = emscripten::val::object();
    out.set("width", yabane::Canvas::kWidth);
    out.set("height", yabane::Canvas::kHeight);
    out.set("rgba", emscripten::val::global("Uint8ClampedArray")
                        .new_(emscripten::val(emscripten::typed_memory_view(rgba.size(), rgba.data()))));
    return out;
}

emscripten::val failure(const std::string& message)
{
    emscripten::val out = emscripten::val::object();
    out.set("ok", false);
    out.set("message", message);
    return out;
}

// names and values: the query's pairs in order. lang (ja or en) chooses the message's language.
emscripten::val drawStimulus(const std::vector<std::string>& names, const std::vector<std::string>& values)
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
        return failure(e.message(language));
    }
    try {
        const yabane::render::Rendered drawn = yabane::render::draw(request);
        emscripten::val out = emscripten::val::object();
        out.set("ok", true);
        out.set("test", image(drawn.test));
        out.set("comparison", image(drawn.comparison));
        return out;
    } catch (const std::exception& e) {
        return failure(yabane::render::commandLineMessage(e, language));
    }
}

}  // namespace

EMSCRIPTEN_BINDINGS(yabane)
{
    emscripten::register_vector<std::string>("StringList");
    emscripten::function("drawStimulus", &drawStimulus);
}
