#pragma once

#include "app/PlayerScript.h"
#include "platform/engine/Log.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class InputBackend;
class ScriptedInputBackend;

// A player who follows a script (see PlayerScript) against the running game: it presses keys and
// taps through the scripted input backend, and checks what the game logs and shows. The app asks
// it between frames to play what is due; it hears every log line from its making on (as a log
// capture does: one player at a time, gone before the next is made).
class ScriptedPlayer {
public:
    enum class State { Playing, Passed, Failed };

    ScriptedPlayer(PlayerScript script, std::string scriptName);
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    // The input backend for the current engine's input module, to be handed over at once: the
    // script's input over the window's (under), or alone.
    std::unique_ptr<InputBackend> MakeInputBackend(std::unique_ptr<InputBackend> under = nullptr);

    // Before each frame: plays every step that can go now, up to one that waits on the game.
    State Advance();
    // The game stopped before the script's end (the window was closed, a frame limit was reached).
    void RunEnded();

    State Current() const { return state_; }
    // "FILE:LINE: step N {...}: why" once failed; a line that says all passed once passed.
    const std::string& Outcome() const { return outcome_; }

private:
    enum class Progress { Done, Waiting, Failed };

    Progress Begin(const PlayerStep& step);
    Progress Continue(const PlayerStep& step);
    Progress Expect(const PlayerStep& step, bool met, const std::string& otherwise);
    Progress TapButton(const PlayerStep& step);
    void Tap(Vector2 windowPointFromTop);
    void Fail(const PlayerStep& step, const std::string& why);
    double Elapsed() const;
    bool Logged(const std::string& fragment) const;
    std::string LabelReading(const PlayerStep& step, bool& met) const;
    std::string SceneReading(const PlayerStep& step, bool& met) const;
    ScriptedInputBackend* ScriptInput() const;

    PlayerScript script_;
    std::string scriptName_;
    size_t next_ = 0;
    bool begun_ = false;
    double begunAt_ = 0;
    uint64_t doneAtFrame_ = 0; // a tap is done once its release has been played
    bool tapped_ = false;
    State state_ = State::Playing;
    std::string outcome_;
    ScriptedInputBackend* input_ = nullptr;
    std::vector<std::string> logged_;
    Log::Sink previousSink_;
};
