#pragma once

#include <optional>

class Engine;
class ScriptedPlayer;

struct RunLimits {
    std::optional<long> frames;
    std::optional<double> seconds; // of game time
    // Sleeps between frames to keep to real time: an open-ended headless run. A window paces
    // itself, and bounded or scripted runs go as fast as they can.
    bool keepToRealTime = false;
};

// The game's frame loop: runs frames until the game quits (the window closed, a quit asked for),
// a limit is reached or the player's script is over (which asks the engine to quit, as any quit
// does). Then it tells the game it quits (Engine::NotifyApplicationQuit) and prints the script's
// outcome. Returns the exit status: 0, or 1 when the script failed or did not get to its end.
int RunGame(Engine& engine, const RunLimits& limits, ScriptedPlayer* player = nullptr);
