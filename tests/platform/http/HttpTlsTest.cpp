// TLS peers are verified: a server with a certificate nobody signed is refused. The peer is
// openssl's own test server (the openssl tool comes with ca-certificates), stopped by its id.
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/http/Http.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs a program with its output to a file; the process id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& output)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool RunToEnd(const std::vector<std::string>& arguments, const fs::path& output)
{
    const pid_t pid = Spawn(arguments, output);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Read(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// openssl s_server with a fresh self-signed certificate for 127.0.0.1, on a free port.
class SelfSignedPeer {
public:
    SelfSignedPeer()
    {
        dir_ = fs::temp_directory_path() / ("http-tls-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const std::string key = (dir_ / "key.pem").string(), cert = (dir_ / "cert.pem").string();
        if (!RunToEnd({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "1", "-keyout", key,
                       "-out", cert},
                      dir_ / "req.log")) {
            return;
        }
        pid_ = Spawn({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", cert, "-key", key, "-www"},
                     dir_ / "server.log");
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (pid_ > 0 && port_ == 0 && std::chrono::steady_clock::now() < giveUp) {
            const std::string log = Read(dir_ / "server.log");
            if (const size_t at = log.find("ACCEPT 127.0.0.1:"); at != std::string::npos && log.find('\n', at) != std::string::npos) {
                port_ = std::atoi(log.c_str() + at + 17);
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    ~SelfSignedPeer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    SelfSignedPeer(const SelfSignedPeer&) = delete;
    SelfSignedPeer& operator=(const SelfSignedPeer&) = delete;

    int Port() const { return port_; }

private:
    fs::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST(HttpTlsTest, APeerWithAnUnsignedCertificateIsRefused)
{
    SelfSignedPeer peer;
    ASSERT_GT(peer.Port(), 0) << "openssl could not start a test server";
    Engine engine;
    ScopedLogCapture log;
    auto request = Http::Get("https://127.0.0.1:" + std::to_string(peer.Port()) + "/");
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!request->IsDone() && std::chrono::steady_clock::now() < giveUp) {
        engine.RunFrame();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_FALSE(request->Succeeded());
    EXPECT_EQ(request->status, 0);
    EXPECT_NE(request->error.find("certificate"), std::string::npos) << request->error;
    EXPECT_TRUE(request->body.empty());
}

} // namespace
