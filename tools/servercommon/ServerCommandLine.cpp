/*
 * Matches arguments against a table of options, each with a handler that checks and stores its own
 * value. The constructor enters the two common options, a server adds its own before calling
 * Parse, and the usage text is built from the same table. Values take effect as they are read, so
 * Bind and Port are final only once Parse has returned nothing.
 */
#include "tools/servercommon/ServerCommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

ServerCommandLine::ServerCommandLine(std::string summary, uint16_t defaultPort)
    : summary_(std::move(summary)), port_(defaultPort)
{
    // The handlers write through this, so a copy of the object would still set the original's
    // fields.
    Add("--bind", "ADDRESS", "numeric address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)",
        [this](std::string_view value) -> std::optional<std::string> {
            bind_ = value;
            return std::nullopt;
        });
    Add("--port", "N", "port to listen on, 0 for any free one (default " + std::to_string(defaultPort) + ")",
        [this](std::string_view value) -> std::optional<std::string> {
            const auto number = Integer(value, 0, 65535);
            if (!number) return "takes 0 to 65535";
            port_ = static_cast<uint16_t>(*number);
            return std::nullopt;
        });
}

void ServerCommandLine::Add(std::string flag, std::string valueName, std::string help, Take take)
{
    options_.push_back({std::move(flag), std::move(valueName), std::move(help), std::move(take)});
}

std::optional<int> ServerCommandLine::Parse(int argc, char** argv)
{
    const char* program = argc > 0 ? argv[0] : "server";
    // Help is looked for in a pass of its own, so it wins over errors: "--port x --help" prints
    // the usage and returns 0. It is found even where a value would stand.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::printf("%s", Usage(program).c_str());
            return 0;
        }
    }
    const auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "%s: %s\n%s", program, why.c_str(), Usage(program).c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const Option* option = nullptr;
        for (const Option& each : options_) {
            // The search does not stop at a match, so of two options with the same flag the one
            // added last is used.
            if (each.flag == argument) option = &each;
        }
        if (!option) return refuse(std::string(argument) + ": unknown option");
        if (i + 1 >= argc) return refuse(std::string(argument) + " needs a value");
        // Whatever follows the flag is its value, even if it starts with dashes; the increment
        // keeps the loop from reading it as an option.
        const std::string_view value = argv[++i];
        if (const auto why = option->take(value)) return refuse(std::string(argument) + " " + *why + ", not '" + std::string(value) + "'");
    }
    return std::nullopt;
}

std::string ServerCommandLine::Usage(const char* program) const
{
    std::string usage = summary_ + "\nUsage: " + program;
    for (const Option& option : options_) usage += " [" + option.flag + " " + option.valueName + "]";
    usage += "\n";
    for (const Option& option : options_) {
        std::string left = "  " + option.flag + " " + option.valueName;
        // Help texts line up after 26 characters: "  --port N" is 10 long and gets 16 spaces. An
        // entry of 26 or more gets two spaces instead.
        if (left.size() < 26) left.resize(26, ' ');
        else left += "  ";
        usage += left + option.help + "\n";
    }
    usage += "Prints the port it listens on, alone on the first line of stdout; logs to stderr.\n"
             "SIGTERM or SIGINT stops it.\n";
    return usage;
}

std::optional<long long> ServerCommandLine::Integer(std::string_view text, long long lowest, long long highest)
{
    long long number = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use, so the end test is what refuses
    // "80x". Empty text, a leading space and a plus sign fail too.
    if (status != std::errc{} || end != text.data() + text.size() || number < lowest || number > highest) return std::nullopt;
    return number;
}

std::optional<double> ServerCommandLine::Number(std::string_view text, double lowest, double highest)
{
    double number = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars also reads "inf" and "nan"; a NaN would pass both bound tests, as its comparisons
    // are false.
    if (status != std::errc{} || end != text.data() + text.size() || !std::isfinite(number) || number < lowest || number > highest)
        return std::nullopt;
    return number;
}
