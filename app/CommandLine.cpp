#include "app/CommandLine.h"

#include <charconv>

namespace {

template <class T> bool ParseNumber(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, out);
    return status == std::errc{} && stop == end;
}

} // namespace

std::string CommandLine::Usage(const std::string& program)
{
    return "Usage: " + program + " [options]\n"
           "  --headless          run without a window (the default when no display is available)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --data-dir DIR      keep the stored settings in DIR (default $XDG_DATA_HOME/truck-career)\n"
           "  --content DIR       read content from DIR (may repeat; searched in order)\n"
           "  --scene NAME        start straight in the scene NAME (\"Gameplay\", say)\n"
           "  --help              show this text\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& arguments, std::string& error)
{
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (argument == "--headless") {
            line.headless = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--frames") {
            const std::string* text = value();
            long frames = 0;
            if (!text) return std::nullopt;
            if (!ParseNumber(*text, frames) || frames < 0) return error = "--frames takes a whole number, not '" + *text + "'", std::nullopt;
            line.frames = frames;
        } else if (argument == "--seconds") {
            const std::string* text = value();
            double seconds = 0;
            if (!text) return std::nullopt;
            if (!ParseNumber(*text, seconds) || seconds < 0) return error = "--seconds takes a number, not '" + *text + "'", std::nullopt;
            line.seconds = seconds;
        } else if (argument == "--data-dir") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            line.dataDir = *text;
        } else if (argument == "--content") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            line.contentDirs.emplace_back(*text);
        } else if (argument == "--scene") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            line.scene = *text;
        } else {
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        }
    }
    return line;
}
