#pragma once

// A server beside the game as a real process: started on 127.0.0.1 with an ephemeral port
// (which it prints), its log kept in a file, and stopped by its process id.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

class ServerProcess {
public:
    // Runs `executable --bind 127.0.0.1 --port 0` followed by the further arguments.
    explicit ServerProcess(std::string executable, std::vector<std::string> further = {})
    {
        logPath_ = std::filesystem::temp_directory_path() /
                   (std::filesystem::path(executable).filename().string() + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter_++) + ".log");
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> arguments = {executable, "--bind", "127.0.0.1", "--port", "0"};
        arguments.insert(arguments.end(), further.begin(), further.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(pipeEnds[0]);
            return;
        }
        port_ = ReadPort(pipeEnds[0]);
        ::close(pipeEnds[0]);
    }

    ~ServerProcess()
    {
        Stop();
        std::error_code ignored;
        std::filesystem::remove(logPath_, ignored);
    }

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // 0 when the server did not start or print its port.
    uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }

    // Still running (not exited, not killed).
    bool Alive()
    {
        if (pid_ <= 0 || exited_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
            return false;
        }
        return true;
    }

    // Stops it by its process id; true when it ended by the signal's own handling (exit 0).
    bool Stop()
    {
        if (pid_ <= 0) return false;
        if (!exited_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, &status_, 0);
            exited_ = true;
        }
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
    }

    std::string LogText() const
    {
        std::ifstream file(logPath_);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    // The first line of its stdout, within a few seconds.
    static uint16_t ReadPort(int fd)
    {
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[64];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) break;
            line.append(buffer, static_cast<size_t>(got));
        }
        int port = 0;
        const auto [end, status] = std::from_chars(line.data(), line.data() + line.size(), port);
        const bool whole = status == std::errc{} && end != line.data() && *end == '\n';
        return whole && port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
    }

    static inline int counter_ = 0;
    std::filesystem::path logPath_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    bool exited_ = false;
    int status_ = 0;
};
