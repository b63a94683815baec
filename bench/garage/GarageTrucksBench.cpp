// The garage's truck browsing, headless on the game's own content: the truck-change panel steps
// through all 41 garage trucks twice; the process's resident memory after the last step against
// after the first, in the same run. Each step lets the old template go before loading the next,
// so memory must not grow with the trucks seen.
//
// Figure to hold: last/first step resident memory <= 1.1.
#include "career/Level.h"
#include "career/MainGameplay.h"
#include "menus/PauseMenu.h"
#include "menus/ShowroomVehicle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/resources/ContentRoots.h"
#include "platform/scene/Scenes.h"
#include "platform/store/StoredSettings.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr double figureToHold = 1.1;
constexpr int FrameBudget = 400;
constexpr int Rounds = 2;

// Resident bytes of this process, from the kernel's page counts.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

MainGameplay* StartDrive(Engine& engine)
{
    if (!Scenes::Load("Gameplay", LoadSceneMode::Single)) return nullptr;
    MainGameplay* main = SceneObject::FindFirst<MainGameplay>();
    for (int frame = 0; main && !(main->go && main->showroom_vehicle && Scenes::Find("Showroom")) && frame < FrameBudget;
         ++frame)
        engine.RunFrame();
    return main && main->go && main->showroom_vehicle ? main : nullptr;
}

} // namespace

int main()
{
    ContentRoots::Set({GAME_GENERATED_CONTENT_DIR, GAME_CONTENT_DIR});
    Log::SetMinimumLevel(LogLevel::Warning);
    StoredSettings::UseInMemory();
    Level::ResetForTests();
    auto engine = std::make_unique<Engine>();
    Input::Module().LoadBindingsFile(std::string(GAME_CONTENT_DIR) + "/input.json");
    MainGameplay* main = StartDrive(*engine);
    if (!main || !main->pause_menu) {
        std::fprintf(stderr, "the drive did not start\n");
        return 1;
    }
    main->Pause(true);
    engine->RunFrame();
    PauseMenu& menu = *main->pause_menu;
    menu.SetPanel(2);

    const int steps = Rounds * Level::total_trucks;
    double first = 0;
    for (int step = 1; step <= steps; ++step) {
        menu.ChangeTruck(true);
        engine->RunFrame();
        if (step == 1) first = ResidentBytes();
    }
    const double last = ResidentBytes();
    const double ratio = last / first;
    std::printf("resident memory after step 1: %.1f MiB, after step %d: %.1f MiB\n", first / 1048576, steps,
                last / 1048576);
    std::printf("last/first step resident memory over %d garage trucks twice: %.3f (figure to hold: <= %.2f) %s\n",
                Level::total_trucks, ratio, figureToHold, ratio <= figureToHold ? "holds" : "ABOVE FIGURE");
    return 0;
}
