#include "app/CommandLine.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/physics/Physics.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/screen/Display.h"
#include "platform/store/StoredSettings.h"
#if GAME_WITH_SDL_INPUT
#include "platform/input/SdlInputBackend.h"
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr const char* GameFolder = "truck-career";

bool DisplayAvailable()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

std::vector<std::filesystem::path> DefaultContentDirs()
{
    // Generated content (the world maps) lives in the build tree, the committed content beside the sources.
    return {GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR};
}

bool WantsWindow(const CommandLine& line) { return !line.headless && WindowBackendBuilt() && DisplayAvailable(); }

// The window, its input and its sound; false when no window could be opened (the run goes on headless).
bool OpenWindowedPlatform()
{
    if (!OpenWindow(WindowOptions{})) return false;
#if GAME_WITH_SDL_INPUT
    Input::Module().SetBackend(std::make_unique<SdlInputBackend>());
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

bool RunFrames(Engine& engine, const CommandLine& line, bool windowed)
{
    // A window paces itself to its frame rate; an open-ended headless run keeps to real time.
    const bool bounded = windowed || line.frames || line.seconds;
    const auto frameLength = std::chrono::duration<double>(engine.Options().frameDelta);
    auto nextFrame = std::chrono::steady_clock::now();
    for (long frame = 0; !engine.QuitRequested(); ++frame) {
        if (line.frames && frame >= *line.frames) break;
        if (line.seconds && Clock::UnscaledTime() >= *line.seconds - 1e-9) break;
        engine.RunFrame();
        if (!bounded) {
            nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameLength);
            std::this_thread::sleep_until(nextFrame);
        }
    }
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

    ContentRoots::Set(line->contentDirs.empty() ? DefaultContentDirs() : line->contentDirs);
    const std::filesystem::path dataDir = line->dataDir.value_or(StoredSettings::DefaultDataDir(GameFolder));
    if (!StoredSettings::OpenFile(dataDir)) {
        Log::Error("the stored settings in ", dataDir.string(), " can't be opened; nothing will be kept this run");
        StoredSettings::UseInMemory();
    }

    EngineOptions options;
    // A window runs on the real clock; headless runs step a fixed one so that they repeat.
    options.fixedFrameDelta = !WantsWindow(*line);
    Engine engine(options);
    const bool windowed = WantsWindow(*line) && OpenWindowedPlatform();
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
    RunFrames(engine, *line, windowed);
    return 0;
}
