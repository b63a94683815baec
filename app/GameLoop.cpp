/*
 * Runs engine frames until a quit, a limit or the end of the script, then settles the script and
 * turns its verdict into the exit status. The script moves before each frame, so the input it
 * gives is ready for that frame.
 */
#include "app/GameLoop.h"

#include "app/ScriptedPlayer.h"
#include "platform/engine/Engine.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

bool LimitReached(const Engine& engine, const RunLimits& limits, long framesRun)
{
    if (limits.frames && framesRun >= *limits.frames) return true;
    // The 1e-9 forgives rounding in summed frame times: ten times 0.1 adds up to
    // 0.9999999999999999, which must count as 1.
    return limits.seconds && engine.ClockValues().unscaledTime >= *limits.seconds - 1e-9;
}

} // namespace

int RunGame(Engine& engine, const RunLimits& limits, ScriptedPlayer* player)
{
    const auto frameLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(engine.Options().frameDelta));
    auto nextFrame = std::chrono::steady_clock::now();
    for (long frame = 0; !engine.QuitRequested() && !LimitReached(engine, limits, frame); ++frame) {
        // A script that is over ends the game the way any quit does.
        if (player && player->Advance() != ScriptedPlayer::State::Playing) {
            engine.RequestQuit();
            break;
        }
        engine.RunFrame();
        if (limits.keepToRealTime) {
            // Counting from the last deadline, not from now, lets short frames make up for a late
            // one.
            nextFrame += frameLength;
            std::this_thread::sleep_until(nextFrame);
        }
    }
    if (player) player->RunEnded();
    engine.NotifyApplicationQuit();
    if (!player) return 0;
    std::fprintf(stderr, "%s\n", player->Outcome().c_str());
    return player->Current() == ScriptedPlayer::State::Passed ? 0 : 1;
}
