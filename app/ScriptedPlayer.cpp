/*
 * Plays a script's steps against the running engine and keeps the verdict with its wording. Each
 * call of Advance begins the current step or continues it, and runs on through steps that finish
 * at once until one has to wait. Keys, text and touches go to a scripted input backend, tied to a
 * time or frame; expectations look at logged lines, scenes and labels. For input steps the backend
 * from MakeInputBackend must be in use by the engine's input module. RunEnded settles a script
 * still playing when the frames stop.
 */
#include "app/ScriptedPlayer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/ScreenCapture.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Screen.h"
#include "platform/ui/HitBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widget.h"

#include <cctype>
#include <charconv>
#include <sstream>

namespace {

// The script's finger, far from the ids a window's touch screen or mouse gives.
constexpr int ScriptFinger = 1000;
// Times are written by hand in decimal; a frame that lands a hair short still counts.
constexpr double TimeSlack = 1e-6;

using Kind = PlayerStep::Kind;

// The run's seconds limit reads this same clock, so waits in a script and that limit count alike.
double Now() { return Engine::Current().ClockValues().unscaledTime; }
uint64_t Frame() { return Engine::Current().ClockValues().frame; }

std::string InSeconds(double seconds)
{
    std::ostringstream text;
    text << seconds << " s";
    return text.str();
}

// The first number written in a text ("87", "-3.5", "1 200 km" reads 1).
std::optional<double> FirstNumber(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
        // A minus counts only right before the digit: "-3.5" reads -3.5, but "- 5" reads 5.
        const size_t start = i > 0 && text[i - 1] == '-' ? i - 1 : i;
        double value = 0;
        auto [end, status] = std::from_chars(text.data() + start, text.data() + text.size(), value);
        // from_chars stops by itself where the number ends, so "87 km/h" gives 87. A number out of
        // range is passed over and the search goes on from its next digit.
        if (status == std::errc{}) return value;
    }
    return std::nullopt;
}

std::string ShownText(const ui::Label& label)
{
    std::string shown;
    // The spans are joined before any search, so a number split between two of them is read whole.
    for (const ui::TextSpan& span : label.Spans()) shown += span.text;
    return shown;
}

// UI pixels (the rendered picture, from the top left) to window pixels from the top left.
Vector2 UiToWindow(Vector2 point)
{
    // A window 1280 wide showing a picture 640 wide gives 2, so x 100 becomes 200. A picture
    // without a size gives 1 and avoids dividing by zero.
    const float sx = Screen::Width() > 0 ? static_cast<float>(Screen::WindowWidth()) / static_cast<float>(Screen::Width()) : 1.0f;
    const float sy = Screen::Height() > 0 ? static_cast<float>(Screen::WindowHeight()) / static_cast<float>(Screen::Height()) : 1.0f;
    return {point.x * sx, point.y * sy};
}

} // namespace

ScriptedPlayer::ScriptedPlayer(PlayerScript script, std::string scriptName)
    : script_(std::move(script)), scriptName_(std::move(scriptName))
{
    // Heard from here on, and passed on unchanged, so the run's log reads as without a script.
    previousSink_ = Log::SetSink([this](LogLevel level, std::string_view message) {
        // Copies the message into a string, since the view need not outlive the call. Once the
        // script is over, lines are passed on but no longer kept.
        if (state_ == State::Playing) logged_.emplace_back(message);
        if (previousSink_) previousSink_(level, message);
        else Log::WriteToStderr(level, message);
    });
}

// The installed sink holds this object's address, so it has to go before the members do. A sink
// set in the meantime is replaced as well.
ScriptedPlayer::~ScriptedPlayer() { Log::SetSink(std::move(previousSink_)); }

// The caller gets ownership, and a plain pointer stays behind for giving input. under may be null;
// the backend then has nothing beneath it.
std::unique_ptr<InputBackend> ScriptedPlayer::MakeInputBackend(std::unique_ptr<InputBackend> under)
{
    auto backend = under ? std::make_unique<ScriptedInputBackend>(std::move(under)) : std::make_unique<ScriptedInputBackend>();
    input_ = backend.get();
    return backend;
}

ScriptedInputBackend* ScriptedPlayer::ScriptInput() const
{
    // Only while it is the game's input: the backend belongs to the engine's input module.
    Engine* engine = Engine::TryCurrent();
    const InputModule* module = engine ? engine->FindModule<InputModule>() : nullptr;
    // Null without an engine, without an input module, or when that module uses another backend.
    return input_ && module && module->Backend() == input_ ? input_ : nullptr;
}

// With a press, a wait and an expectation, the first call finishes the press and begins the wait;
// a later call ends the wait and tests the expectation in the same frame. Once the script has
// passed or failed, further calls change nothing.
ScriptedPlayer::State ScriptedPlayer::Advance()
{
    const std::vector<PlayerStep>& steps = script_.Steps();
    while (state_ == State::Playing && next_ < steps.size()) {
        const PlayerStep& step = steps[next_];
        const Progress progress = begun_ ? Continue(step) : Begin(step);
        // Covers both a wait, where state_ is still Playing, and a failure, where Fail has changed
        // it.
        if (progress != Progress::Done) return state_;
        ++next_;
        begun_ = false;
    }
    if (state_ == State::Playing) {
        state_ = State::Passed;
        outcome_ = scriptName_ + ": passed (" + std::to_string(steps.size()) + (steps.size() == 1 ? " step)" : " steps)");
    }
    return state_;
}

void ScriptedPlayer::RunEnded()
{
    // What can still be settled without another frame is; a step left waiting fails.
    if (state_ == State::Playing) Advance();
    // Still playing after Advance means a step is waiting, so next_ is a valid index here.
    if (state_ == State::Playing) Fail(script_.Steps()[next_], "the game stopped before this step was done");
}

ScriptedPlayer::Progress ScriptedPlayer::Begin(const PlayerStep& step)
{
    begun_ = true;
    // Both waits and "within" are measured from this moment, so it has to be set before Continue
    // can ask for the elapsed time.
    begunAt_ = Now();
    tapped_ = false;
    ScriptedInputBackend* input = ScriptInput();
    // Waits, captures and expectations need no input, so a script made of those runs without the
    // scripted backend.
    const bool usesInput = step.kind == Kind::Press || step.kind == Kind::Release || step.kind == Kind::Hold ||
                           step.kind == Kind::TapPoint || step.kind == Kind::TapButton || step.kind == Kind::Type;
    if (usesInput && !input) {
        Fail(step, "the game's input is not the script's");
        return Progress::Failed;
    }
    // Input given now is played in the next frame.
    switch (step.kind) {
    case Kind::Press: input->At(begunAt_).Press(step.key); return Progress::Done;
    case Kind::Release: input->At(begunAt_).Release(step.key); return Progress::Done;
    // Done at once, with the release left to the backend: after a hold of 3 s, a wait of 1 s ends
    // with about 2 s of the hold to go.
    case Kind::Hold: input->At(begunAt_).Hold(step.key, step.seconds); return Progress::Done;
    case Kind::Type: input->At(begunAt_).Type(step.name); return Progress::Done;
    // Waits for the finger to lift, unlike the key steps.
    case Kind::TapPoint: Tap(step.point); return Progress::Waiting;
    case Kind::Capture: ScreenCapture::CaptureToFile(step.name); return Progress::Done;
    // Tests right away, so what already holds costs no frame and an expectation without "within"
    // is decided now.
    default: return Continue(step);
    }
}

ScriptedPlayer::Progress ScriptedPlayer::Continue(const PlayerStep& step)
{
    bool met = false;
    switch (step.kind) {
    case Kind::Press:
    case Kind::Release:
    case Kind::Hold:
    case Kind::Type:
    case Kind::Capture: return Progress::Done;
    case Kind::TapPoint: return Frame() >= doneAtFrame_ ? Progress::Done : Progress::Waiting;
    case Kind::TapButton:
        // Once the tap is sent the button is not looked up again: the tap itself may hide or
        // remove it.
        if (tapped_) return Frame() >= doneAtFrame_ ? Progress::Done : Progress::Waiting;
        return TapButton(step);
    case Kind::Wait: return Elapsed() + TimeSlack >= step.seconds ? Progress::Done : Progress::Waiting;
    case Kind::ExpectLog: return Expect(step, Logged(step.name), "nothing logged holds \"" + step.name + "\"");
    case Kind::ExpectScene:
    case Kind::ExpectActiveScene: {
        // Needs its own statement: the call sets met, and the order in which arguments are
        // evaluated is not fixed.
        const std::string reading = SceneReading(step, met);
        return Expect(step, met, reading);
    }
    case Kind::ExpectLabel: {
        const std::string reading = LabelReading(step, met);
        return Expect(step, met, reading);
    }
    }
    return Progress::Done;
}

// met is tested before the time, so a condition that comes true on the last frame still passes.
// With within at 0 the time test fails at once and so does the step; with 10 it waits until 10 s
// have gone by. otherwise is the reason given on failure.
ScriptedPlayer::Progress ScriptedPlayer::Expect(const PlayerStep& step, bool met, const std::string& otherwise)
{
    if (met) return Progress::Done;
    if (Elapsed() + TimeSlack < step.within) return Progress::Waiting;
    Fail(step, otherwise + (step.within > 0 ? " within " + InSeconds(step.within) : std::string()));
    return Progress::Failed;
}

// Each test relies on the ones before it, and why keeps the first obstacle. An obstacle is a
// reason to wait, not yet a failure, so the button is looked up afresh on each frame until
// "within" is over.
ScriptedPlayer::Progress ScriptedPlayer::TapButton(const PlayerStep& step)
{
    SceneObject* object = SceneObject::Find(step.name);
    const ui::Widget* widget = object ? object->GetComponent<ui::Widget>() : nullptr;
    std::string why;
    Vector2 centre;
    if (!object) {
        why = "no active object '" + step.name + "'";
    } else if (!object->GetComponent<ui::HitBox>()) {
        why = "'" + step.name + "' has no hit box: it takes no taps";
    } else if (!widget || !widget->Shown() || widget->ScreenRect().Empty()) {
        why = "'" + step.name + "' is not on screen";
    } else {
        const ui::PixelRect rect = widget->ScreenRect();
        // The middle of the rectangle: x 100 and width 40 give 120.
        centre = {static_cast<float>(rect.x) + static_cast<float>(rect.width) * 0.5f,
                  static_cast<float>(rect.y) + static_cast<float>(rect.height) * 0.5f};
        // The hit must be this very object. A different one on top would receive the tap, even if
        // it is a child of the button.
        const SceneObject* hit = ui::UiSystem::Current().HitTest(centre);
        if (hit != object) {
            why = "'" + step.name + "' " +
                  (hit ? "is covered at its centre by '" + hit->name + "'" : std::string("takes no taps at its centre"));
        }
    }
    if (!why.empty()) return Expect(step, false, why);
    // The hit test works in UI pixels, while Tap takes window pixels.
    Tap(UiToWindow(centre));
    tapped_ = true;
    return Progress::Waiting;
}

void ScriptedPlayer::Tap(Vector2 windowPointFromTop)
{
    // Input positions count from the window's bottom left.
    const Vector2 position{windowPointFromTop.x, static_cast<float>(Screen::WindowHeight()) - windowPointFromTop.y};
    const uint64_t frame = Frame();
    // Down in one frame and up in the next, as the quickest finger does.
    input_->AtFrame(frame + 1).Touch(ScriptFinger, TouchPhase::Began, position);
    input_->AtFrame(frame + 2).Touch(ScriptFinger, TouchPhase::Ended, position);
    // Sent in frame 10, the touch begins in 11 and ends in 12, and the step is done at 12. Waiting
    // for that keeps two taps in a row from overlapping on the same finger id.
    doneAtFrame_ = frame + 2;
}

// Leaving Playing is what stops Advance and the keeping of log lines. The outcome starts with the
// script's name and, if known, the line, as in name:5: step 3, followed by the step's JSON and the
// reason.
void ScriptedPlayer::Fail(const PlayerStep& step, const std::string& why)
{
    state_ = State::Failed;
    std::ostringstream text;
    text << scriptName_;
    if (step.line > 0) text << ":" << step.line;
    text << ": step " << step.number << " " << step.written << " failed: " << why;
    outcome_ = text.str();
}

double ScriptedPlayer::Elapsed() const { return Now() - begunAt_; }

// Looks through all lines kept since the player was made, for an exact part of the text. A match
// is not used up, so one line can meet several expectations.
bool ScriptedPlayer::Logged(const std::string& fragment) const
{
    for (const std::string& line : logged_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Sets met and returns the wording for a failure, which Expect ignores when met is true.
std::string ScriptedPlayer::LabelReading(const PlayerStep& step, bool& met) const
{
    met = false;
    const SceneObject* object = SceneObject::Find(step.name);
    const ui::Label* label = object ? object->GetComponent<ui::Label>() : nullptr;
    if (!label) return "no active label '" + step.name + "'";
    const std::string shown = ShownText(*label);
    const std::optional<double> number = FirstNumber(shown);
    if (!number) return "label '" + step.name + "' reads \"" + shown + "\", no number";
    // Both bounds are strict: "above" 20 fails at 20 and passes at 20.5. An absent bound counts as
    // met.
    met = (!step.above || *number > *step.above) && (!step.below || *number < *step.below);
    std::ostringstream text;
    text << "label '" << step.name << "' reads \"" << shown << "\"";
    if (step.above) text << ", not above " << *step.above;
    // With both bounds, 20 and 90, a label at 95 reads: not above 20 and below 90.
    if (step.below) text << (step.above ? " and below " : ", not below ") << *step.below;
    return text.str();
}

std::string ScriptedPlayer::SceneReading(const PlayerStep& step, bool& met) const
{
    if (step.kind == Kind::ExpectActiveScene) {
        const Scene* active = Engine::Current().ActiveSceneIfAny();
        // Without an active scene the expectation is unmet and the message says "none".
        met = active && active->Name() == step.name;
        return "the active scene is " + (active ? "'" + active->Name() + "'" : std::string("none")) + ", not '" +
               step.name + "'";
    }
    std::string loaded;
    met = false;
    for (const Scene* scene : Scenes::Loaded()) {
        // The loop goes on after a match, keeping met true, because it also gathers the names for
        // the message.
        met = met || scene->Name() == step.name;
        loaded += (loaded.empty() ? "'" : ", '") + scene->Name() + "'";
    }
    return "scene '" + step.name + "' is not loaded (loaded: " + (loaded.empty() ? "none" : loaded) + ")";
}
