// The browser's study: a whole plan run by the engine without a window (study/drawn_study.h), its
// timers in the page's frames, its results lines and participant's row kept by the page
// (web/core/page_sink.h, web/core/page_participants.h). The page
// hands in its frames and keys, and asks what to paint.

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "base/error.h"
#include "results/csv.h"
#include "results/participant_id.h"
#include "results/results_columns.h"
#include "study/drawn_study.h"
#include "study/instructions.h"
#include "study/participant_form.h"
#include "study/presentation.h"
#include "study/progress.h"
#include "study/results_header.h"
#include "study/screen_text.h"
#include "web/core/page_participants.h"
#include "web/core/page_sink.h"
#include "web/core/rgba.h"

namespace {

using yabane::Language;
using yabane::StudyKey;
using yabane::StudyScreen;

// The seed given, as the desktop's --seed reads it; none for an empty one.
std::optional<std::uint64_t> seedOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE)
        throw yabane::Error(
            {"シードは 0 から 18446744073709551615 までの整数です（'" + yabane::echoed(text) + "'）",
             "the seed is not a whole number from 0 to 18446744073709551615: '" + yabane::echoed(text) + "'"});
    return value;
}

double secondsNow()
{
    return emscripten_get_now() / 1000;
}

std::optional<StudyKey> keyNamed(const std::string& name)
{
    const std::pair<const char*, StudyKey> keys[] = {
        {"left", StudyKey::Left},   {"right", StudyKey::Right}, {"up", StudyKey::Up},         {"down", StudyKey::Down},
        {"enter", StudyKey::Enter}, {"space", StudyKey::Space}, {"escape", StudyKey::Escape},
        {"backspace", StudyKey::Backspace},
    };
    for (const auto& [n, key] : keys)
        if (name == n)
            return key;
    return std::nullopt;
}

const char* screenName(StudyScreen screen)
{
    switch (screen) {
    case StudyScreen::Check:
        return "check";
    case StudyScreen::Unsuitable:
        return "unsuitable";
    case StudyScreen::Away:
        return "away";
    case StudyScreen::Consent:
        return "consent";
    case StudyScreen::Form:
        return "form";
    case StudyScreen::Declined:
        return "declined";
    case StudyScreen::Calibration:
        return "calibration";
    case StudyScreen::After:
        return "after";
    case StudyScreen::Debrief:
        return "debrief";
    case StudyScreen::Instructions:
        return "instructions";
    case StudyScreen::Blank:
        return "blank";
    case StudyScreen::Trial:
        return "trial";
    case StudyScreen::Break:
        return "break";
    case StudyScreen::End:
        return "end";
    case StudyScreen::Pause:
        return "pause";
    }
    return "";
}

// A text of the options, none where null or absent.
std::optional<std::string> textOf(const emscripten::val& options, const char* name)
{
    const emscripten::val v = options[name];
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return v.as<std::string>();
}

class Study {
public:
    // options: planName (the plan's file name, recorded with each trial), planText (its bytes),
    // instructions (the plan's own text; empty: the built-in one), participant, seed (digits, or
    // empty for the one kept, else a new one), kept (the results text the page kept before; empty:
    // none) and keep(line) -> bool; the texts of the files beside the plan (participantForm,
    // consent, after, debrief: null where there is none); participantsKept (the participants text
    // kept before) and keepParticipants(text) -> bool.
    explicit Study(const emscripten::val& options) : study_(secondsNow, yabane::localTimeIso8601)
    {
        try {
            const std::string planName = options["planName"].as<std::string>();
            const std::string participant = options["participant"].as<std::string>();
            // The plan is read from the module's own file system, as the desktop reads a file.
            ::mkdir("/plans", 0777);
            const std::string path = "/plans/" + planName;
            std::ofstream(path, std::ios::binary) << options["planText"].as<std::string>();
            const std::string stem = planName.size() > 4 && planName.ends_with(".csv")
                                         ? planName.substr(0, planName.size() - 4)
                                         : planName;
            form_ = yabane::participantFormOf({textOf(options, "participantForm"), textOf(options, "consent"),
                                               textOf(options, "after"), textOf(options, "debrief")},
                                              stem);
            auto& session = study_.run().session();
            session.setVersion("yabane " YABANE_VERSION " (browser)");
            session.setParticipant(participant);
            std::vector<yabane::Trial> kept;
            auto sink = std::make_unique<yabane::PageSink>(participant + ".csv", options["kept"].as<std::string>(),
                                                           options["keep"], kept);
            session.openResults(
                std::move(sink), std::move(kept),
                std::make_unique<yabane::PageParticipants>(participant + ".csv.participants.csv",
                                                           options["participantsKept"].as<std::string>(),
                                                           options["keepParticipants"]));
            study_.run().startPlan(path, seedOf(options["seed"].as<std::string>()));
            const auto keys = yabane::keysUsed(study_.run().plan()->conditions);
            const std::string instructions = options["instructions"].as<std::string>();
            instructions_ =
                instructions.empty() ? yabane::builtInInstructions(keys) : yabane::Words{instructions, instructions};
        } catch (const yabane::Error& e) {
            failure_ = e;
        }
    }

    // Why the study could not start; empty when it did.
    std::string failure(const std::string& lang) const
    {
        return failure_ ? withCause(*failure_, language(lang)) : std::string();
    }

    // The consent and the form first (unless this participant answered them before), the
    // calibration where the page measures the screen, then the instructions; the blank (ms) and a
    // break after every so many trials (0: none).
    // checks: the page checks its window first (checkView()), as the plan asks of the device.
    void open(int blankMs, int breakEvery, bool calibration, bool checks)
    {
        const auto* plan = study_.run().plan();
        study_.open({.instructions = instructions_,
                     .blankMs = blankMs,
                     .breakEvery = breakEvery,
                     .form = form_,
                     .calibration = calibration,
                     .checks = checks,
                     .requirements = plan ? yabane::deviceRequirementsOf(plan->conditions) : yabane::DeviceRequirements{}});
    }
    // The page's calibration is done (its viewing distance and pitch given with setViewing).
    void calibrated() { study_.engine().calibrated(); }
    // Text typed on a screen that takes it.
    void type(const std::string& text) { study_.engine().type(text); }

    // The screen each trial is recorded as seen on.
    // screen: description ("browser 1920x1080", device pixels), ratio, userAgent, exact (one image
    // pixel one screen pixel), surround, blankMs, breakEvery, millimetres ("527x296" from the
    // calibration, or empty) and linkIds (the recruitment link's IDs as a query, or empty). A
    // browser reports no refresh of its own: the measured one goes with each trial's frames. Its
    // frames come with the display's refresh (requestAnimationFrame), and it watches for the
    // participant leaving.
    void setScreen(const emscripten::val& screen)
    {
        yabane::ScreenInfo info;
        info.description = screen["description"].as<std::string>();
        info.devicePixelRatio = screen["ratio"].as<double>();
        info.userAgent = screen["userAgent"].as<std::string>();
        info.pixelsExact = screen["exact"].as<bool>();
        info.surroundGrey = screen["surround"].as<int>();
        info.blankMs = screen["blankMs"].as<int>();
        info.breakEvery = screen["breakEvery"].as<int>();
        info.millimetres = screen["millimetres"].as<std::string>();
        info.linkIds = screen["linkIds"].as<std::string>();
        info.setting = "browser";
        info.vsync = true;
        info.focusWatched = true;
        study_.setScreen(std::move(info));
    }

    // What the page sees of its window: its inside in device pixels, full screen, a touch-only
    // device; the refresh as measured and what the pair takes are the study's.
    void checkView(int width, int height, bool fullScreen, bool touchOnly)
    {
        int jitter = 0;
        if (const auto* plan = study_.run().plan())
            for (const auto& c : plan->conditions)
                jitter = std::max(jitter, c.positionJitter);
        study_.engine().checked({.width = width,
                                 .height = height,
                                 .neededWidth = 2 * yabane::Canvas::kWidth + yabane::kPairGap + 2 * jitter,
                                 .neededHeight = yabane::Canvas::kHeight + 2 * jitter,
                                 .fullScreen = fullScreen,
                                 .refreshHz = study_.frames().refreshHz(),
                                 .touchOnly = touchOnly});
    }
    // The participant left the page (full screen, focus, visibility).
    void left() { study_.engine().left(); }

    // The viewing distance and the pixel pitch (mm) recorded with each trial; NaN for unknown.
    void setViewing(double distanceMm, double pitchMm)
    {
        const auto known = [](double v) { return std::isfinite(v) && v > 0 ? std::optional(v) : std::nullopt; };
        study_.run().session().setViewing(known(distanceMm), known(pitchMm));
    }

    void frame(double seconds) { study_.frames().frame(seconds); }

    // A key down (repeat: held); true when it did something.
    bool press(const std::string& name, bool shift, bool repeat)
    {
        const auto key = keyNamed(name);
        if (!key)
            return false;
        if (repeat && key != StudyKey::Backspace)
            return held_ && study_.engine().repeat(*held_);
        held_ = study_.engine().press(*key, shift);
        return true;
    }

    bool takeRepaint() { return study_.frames().takeRepaint(); }

    // What the page paints, and what the tests ask of it.
    emscripten::val state(const std::string& lang) const
    {
        const auto& engine = study_.engine();
        emscripten::val s = emscripten::val::object();
        s.set("screen", std::string(screenName(engine.screen())));
        s.set("text", engine.text().in(language(lang)));
        s.set("blank", engine.blank());
        s.set("awaitingAnswer", engine.awaitingAnswer());
        s.set("choice", engine.layout().choice);
        s.set("comparisonLeft", engine.layout().comparisonLeft);
        s.set("offsetX", engine.layout().offsetX);
        s.set("offsetY", engine.layout().offsetY);
        s.set("comparisonLength", study_.parameters().ComparisonLength());
        s.set("trialUnderWay", study_.run().session().trialUnderWay());
        s.set("unsaved", int(study_.run().session().unsavedTrials()));
        s.set("participantUnsaved", study_.run().session().participantUnsaved());
        s.set("asks", form_.asks());
        s.set("fullScreenWanted", engine.fullScreenWanted());
        s.set("left", study_.frames().left());
        const auto hz = study_.frames().refreshHz();
        s.set("refreshHz", hz ? emscripten::val(*hz) : emscripten::val::null());
        return s;
    }

    // The participant's answers by field name (the form's, then the questions after's), and
    // whether they agreed to a consent.
    emscripten::val answers() const
    {
        emscripten::val out = emscripten::val::object();
        const auto& given = study_.engine().answers();
        const auto columns = form_.columns();
        for (std::size_t i = 0; i < columns.size() && i < given.answers.size(); ++i)
            out.set(columns[i], given.answers[i]);
        return out;
    }
    bool consented() const { return study_.engine().answers().consented; }

    // The lines of the trials recorded but not kept (the storage refused them), in the results
    // file's columns, for a download that loses none of them.
    std::string unsavedLines() const
    {
        const auto& session = study_.run().session();
        if (!session.results())
            return {};
        const yabane::ResultsLayout layout(session.results()->header(), session.results()->path());
        std::string out;
        for (const auto& t : session.trials())
            if (!t.saved)
                yabane::appendCsvLine(out, layout.cells(t.trial));
        return out;
    }

    // The images as RGBA in the module's memory, valid until the next call.
    emscripten::val test()
    {
        yabane::toRgba(study_.test(), test_);
        return emscripten::val(emscripten::typed_memory_view(test_.size(), test_.data()));
    }
    emscripten::val comparison()
    {
        yabane::toRgba(study_.comparison(), comparison_);
        return emscripten::val(emscripten::typed_memory_view(comparison_.size(), comparison_.data()));
    }

    // The failures since the last call, each with its cause.
    std::vector<std::string> messages(const std::string& lang)
    {
        std::vector<std::string> out;
        for (const auto& e : study_.takeMessages())
            out.push_back(withCause(e, language(lang)));
        return out;
    }

private:
    static Language language(const std::string& lang) { return lang == "en" ? Language::English : Language::Japanese; }
    static std::string withCause(const yabane::Error& e, Language language)
    {
        return e.message(language) + (e.cause().empty() ? std::string() : ": " + e.cause(language));
    }

    yabane::DrawnStudy study_;
    yabane::Words instructions_;
    yabane::ParticipantForm form_;
    std::optional<yabane::Error> failure_;
    std::optional<yabane::HeldStep> held_;
    std::vector<std::uint8_t> test_, comparison_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(yabane_study)
{
    emscripten::class_<Study>("Study")
        .constructor<const emscripten::val&>()
        .function("failure", &Study::failure)
        .function("open", &Study::open)
        .function("calibrated", &Study::calibrated)
        .function("checkView", &Study::checkView)
        .function("left", &Study::left)
        .function("type", &Study::type)
        .function("setScreen", &Study::setScreen)
        .function("setViewing", &Study::setViewing)
        .function("frame", &Study::frame)
        .function("press", &Study::press)
        .function("takeRepaint", &Study::takeRepaint)
        .function("state", &Study::state)
        .function("test", &Study::test)
        .function("comparison", &Study::comparison)
        .function("messages", &Study::messages)
        .function("answers", &Study::answers)
        .function("consented", &Study::consented)
        .function("unsavedLines", &Study::unsavedLines);
    // The sizes a screen's words and question are written at, device pixels, for a view of this
    // height in device pixels (as the desktop's view writes them).
    emscripten::function("screenTextSizes", +[](int deviceHeight) {
        const auto sizes = yabane::screenTextSizes(deviceHeight);
        emscripten::val out = emscripten::val::object();
        out.set("words", sizes.words);
        out.set("question", sizes.question);
        return out;
    });
    // The results file's columns, in order.
    emscripten::function("resultsHeader", +[] { return yabane::resultsHeader(); });
    // The ID as every part takes it: the page keys its storage by it.
    emscripten::function("participantIdOf", +[](const std::string& text) { return yabane::participantIdOf(text); });
}
