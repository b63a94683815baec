#include "app/CommandLine.h"
#include "app/GameLoop.h"
#include "app/ScriptedPlayer.h"

#include "multiplayer/MasterServerAddress.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/gameservices/GameServices.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Physics.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/rooms/RoomService.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Display.h"
#include "platform/store/StoredSettings.h"
#if GAME_WITH_SDL_INPUT
#include "platform/input/SdlInputBackend.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <memory>

namespace {

constexpr const char* GameFolder = "truck-career";

bool DisplayAvailable()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // SDL's offscreen driver gives a real GL window with no display at all (window tests).
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (display && *display) || (wayland && *wayland) || (driver && std::string_view(driver) == "offscreen");
}

std::vector<std::filesystem::path> DefaultContentDirs()
{
    // Generated content (the world maps) lives in the build tree, the committed content beside the sources.
    return {GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR};
}

bool WantsWindow(const CommandLine& line) { return !line.headless && WindowBackendBuilt() && DisplayAvailable(); }

// The window, its input (under the script's, when one plays) and its sound; false when no window
// could be opened (the run goes on headless).
bool OpenWindowedPlatform(ScriptedPlayer* player)
{
    if (!OpenWindow(WindowOptions{})) return false;
#if GAME_WITH_SDL_INPUT
    std::unique_ptr<InputBackend> devices = std::make_unique<SdlInputBackend>();
    Input::Module().SetBackend(player ? player->MakeInputBackend(std::move(devices)) : std::move(devices));
#endif
    Engine::Current().Module<AudioSystem>().OpenDevice();
    return true;
}

// The content's input bindings and physics settings; a broken file is logged and the defaults stay.
void LoadPlatformSettings()
{
    if (auto bindings = ContentRoots::Find("input.json")) Input::Module().LoadBindingsFile(bindings->string());
    if (auto physics = ContentRoots::Find("physics.json")) {
        std::string error;
        if (auto settings = ContentReader::ReadJsonFile(*physics, error)) Physics::LoadSettings(*settings, physics->string());
        else Log::Error(error);
    }
}

// The scripted player of --script; nothing without one, and false on a mistake in the file.
bool LoadPlayer(const CommandLine& line, std::unique_ptr<ScriptedPlayer>& player, std::string& error)
{
    if (!line.script) return true;
    std::optional<PlayerScript> script = PlayerScript::LoadFile(line.script->string(), error);
    if (!script) return false;
    player = std::make_unique<ScriptedPlayer>(std::move(*script), line.script->string());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<CommandLine> line = CommandLine::Parse(arguments, error);
    const std::string program = argc > 0 ? argv[0] : "truck-career";
    if (!line) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(), CommandLine::Usage(program).c_str());
        return 2;
    }
    if (line->help) {
        std::printf("%s", CommandLine::Usage(program).c_str());
        return 0;
    }

    // Made first, so that the script hears everything the run logs.
    std::unique_ptr<ScriptedPlayer> player;
    if (!LoadPlayer(*line, player, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 2;
    }

    ContentRoots::Set(line->contentDirs.empty() ? DefaultContentDirs() : line->contentDirs);
    const std::filesystem::path dataDir = line->dataDir.value_or(StoredSettings::DefaultDataDir(GameFolder));
    if (!StoredSettings::OpenFile(dataDir)) {
        Log::Error("the stored settings in ", dataDir.string(), " can't be opened; nothing will be kept this run");
        StoredSettings::UseInMemory();
    }
    GameServices::SetDataFolder(dataDir); // saved games beside the stored settings

    EngineOptions options;
    // A window runs on the real clock; headless runs step a fixed one so that they repeat.
    options.fixedFrameDelta = !WantsWindow(*line);
    Engine engine(options);
    if (line->roomService) engine.Module<RoomService>().OverrideAddress(*line->roomService);
    if (line->masterServer) engine.Module<MasterServerAddress>().Override(*line->masterServer);
    const bool windowed = WantsWindow(*line) && OpenWindowedPlatform(player.get());
    if (player && !Input::Module().Backend()) Input::Module().SetBackend(player->MakeInputBackend());
    LoadPlatformSettings();
    std::vector<std::string> buildScenes = Scenes::BuildList(error);
    if (buildScenes.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    if (!Scenes::Load(line->scene.value_or(buildScenes.front()), LoadSceneMode::Single, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    const bool openEnded = !line->frames && !line->seconds && !player;
    const RunLimits limits{line->frames, line->seconds, !windowed && (line->realtime || openEnded)};
    return RunGame(engine, limits, player.get());
}
