#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command line every server beside the game takes: --bind and --port, then options of its
// own, each followed by one value; --help prints the usage.
class ServerCommandLine {
public:
    // Takes the option's value; returns why it is refused, or nothing when it is taken.
    using Take = std::function<std::optional<std::string>(std::string_view value)>;

    ServerCommandLine(std::string summary, uint16_t defaultPort);

    void Add(std::string flag, std::string valueName, std::string help, Take take);
    // Nothing when the server is to run; otherwise the exit status: 0 after --help (the usage on
    // stdout), 2 for a refused option (the reason and the usage on stderr).
    std::optional<int> Parse(int argc, char** argv);

    const std::string& Bind() const { return bind_; }
    uint16_t Port() const { return port_; }

    // Value parsers for Take: a whole decimal number within the bounds, or nothing.
    static std::optional<long long> Integer(std::string_view text, long long lowest, long long highest);
    static std::optional<double> Number(std::string_view text, double lowest, double highest);

private:
    struct Option {
        std::string flag;
        std::string valueName;
        std::string help;
        Take take;
    };

    std::string Usage(const char* program) const;

    std::string summary_;
    std::string bind_ = "127.0.0.1";
    uint16_t port_;
    std::vector<Option> options_;
};
