#pragma once

// One headless game in real time with a script, as a real process: its store in a folder of its
// own (a returning player's), its log in a file there, and stopped by its process id.

#include "career/Level.h"
#include "platform/store/StoredSettings.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class GameProcess {
public:
    // Runs the game on the main menu with the script; `prepare` may store more settings first, and
    // `further` adds arguments (the services it is to reach).
    GameProcess(const std::filesystem::path& folder, const std::string& script, const std::vector<std::string>& further,
                const std::function<void()>& prepare = {})
        : folder_(folder)
    {
        std::filesystem::create_directories(folder_ / "data");
        // A returning player: the driving mode chosen (the first-drive prompt leaves the HUD shown)
        // and the promotion seen often enough not to cover the menu.
        if (StoredSettings::OpenFile(folder_ / "data")) {
            Level::SetSetDrivingPopup(1);
            StoredSettings::Current().SetInt("promo_truckcareer_site", 3);
            if (prepare) prepare();
        }
        StoredSettings::UseInMemory();
        std::ofstream(folder_ / "script.json") << script;
        std::vector<std::string> arguments = {GAME_EXECUTABLE, "--headless", "--realtime", "--scene", "MainMenu",
                                              "--data-dir", (folder_ / "data").string(), "--script",
                                              (folder_ / "script.json").string()};
        arguments.insert(arguments.end(), further.begin(), further.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = LogPath().string();
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (::posix_spawn(&pid_, GAME_EXECUTABLE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() { Stop(); }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    std::filesystem::path LogPath() const { return folder_ / "game.log"; }
    std::string Log() const
    {
        std::ifstream file(LogPath());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool WaitForLog(const std::string& line, std::chrono::seconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Log().find(line) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until || Ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    // The game has ended by itself (its status is then kept).
    bool Ended()
    {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, WNOHANG) != pid_) return pid_ <= 0;
        pid_ = -1;
        if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
        return true;
    }
    // The exit status once the game has ended by itself; none when it had to be stopped.
    std::optional<int> WaitForExit(std::chrono::seconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!Ended()) {
            if (std::chrono::steady_clock::now() > until) {
                Stop();
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return exitCode_;
    }
    void Stop()
    {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// A place a scripted game logged, and how far apart two are.
struct LoggedPlace {
    double x = 0, y = 0, z = 0;
};
inline double Distance(LoggedPlace a, LoggedPlace b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
// The place a line "<play>: as MOMENT, WHOSE at (x, y, z)" of the log gives, as room and server
// play log where the trucks stand when a player leaves or the game ends.
inline std::optional<LoggedPlace> PlaceInLog(const std::string& log, const std::string& play, const std::string& moment,
                                             const std::string& whose)
{
    const std::regex line(play + ": as " + moment + ", " + whose + " at \\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)");
    std::smatch match;
    if (!std::regex_search(log, match, line)) return std::nullopt;
    return LoggedPlace{std::stod(match[1]), std::stod(match[2]), std::stod(match[3])};
}
