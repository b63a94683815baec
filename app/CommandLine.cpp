/*
 * Turns the program's arguments into a CommandLine value and words the help text. Parse walks the
 * arguments once, left to right; an option with a value pulls the next argument through a shared
 * lambda that moves the loop's own index. The first mistake ends the walk with an empty result and
 * the reason in error, so a caller gets no half-read options. Options may come in any order. The
 * options are just recorded here: --help sets a flag, and no path is opened or checked.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace {

// Reads the whole text as one number, for long and double alike. from_chars ignores the locale and
// takes no leading space or plus sign, so " 5" and "+5" are refused, as are an empty text and a
// value too large for T.
template <class T> bool ParseNumber(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, out);
    // Both tests are needed: for "12x" from_chars succeeds with 12 but stops at the x, short of
    // the end.
    return status == std::errc{} && stop == end;
}

} // namespace

// The text repeats what Parse accepts and what the script reader takes, so a new option or step
// kind has to be added here by hand.
std::string CommandLine::Usage(const std::string& program)
{
    // The first + yields a std::string, which makes the rest of the sum work; the literals below
    // it are neighbours without a +, so they join into one before the addition.
    return "Usage: " + program + " [options]\n"
           "  --headless          run without a window (the default when no display is available)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --data-dir DIR      keep the stored settings in DIR (default $XDG_DATA_HOME/truck-career)\n"
           "  --content DIR       read content from DIR (may repeat; searched in order)\n"
           "  --scene NAME        start straight in the scene NAME (\"Gameplay\", say)\n"
           "  --script FILE       play the scripted player in FILE against the game, headless or in a\n"
           "                      window, and quit at its end; exits 1 at the first step that fails\n"
           "                      (printing it and why) or when the game stops first, 2 on a\n"
           "                      mistake in FILE\n"
           "  --realtime          pace a headless run to the wall clock, frame by frame, also with\n"
           "                      --frames, --seconds or --script (which otherwise run as fast as\n"
           "                      they can): two games that meet online only meet in real time\n"
           "  --room-service HOST:PORT\n"
           "                      meet other players on this room service instead of the\n"
           "                      configured one (a roomserver of your own, say)\n"
           "  --master-server HOST:PORT\n"
           "                      list the game servers of this master server instead of the\n"
           "                      configured one\n"
           "  --help              show this text\n"
           "\n"
           "A script is JSON, its steps played in order:\n"
           "  {\"steps\": [\n"
           "    {\"press\": \"w\"}, {\"release\": \"w\"},   keys by name: \"w\", \"left shift\", \"joystick button 3\"\n"
           "    {\"hold\": \"w\", \"seconds\": 3},        pressed now, let go 3 s later; goes on at once\n"
           "    {\"tap\": [640, 360]},                a touch at a window pixel, from the top left\n"
           "    {\"tap\": \"btn_pause\", \"within\": 5},  at the centre of a shown button, by name or path\n"
           "    {\"type\": \"Ana\"},                   text typed into the field that has the focus\n"
           "    {\"wait\": 1.5},                      seconds of game frames\n"
           "    {\"capture\": \"menu.png\"},             this frame's picture as a PNG (in a window)\n"
           "    {\"expect\": {\"log\": \"drive started\"}, \"within\": 10},   logged since the script began\n"
           "    {\"expect\": {\"scene\": \"Gameplay\"}},  loaded; {\"activeScene\": \"Gameplay\"}: active\n"
           "    {\"expect\": {\"label\": \"HUD/Dashboard/Speed\", \"above\": 20}, \"within\": 15}\n"
           "  ]}\n"
           "An expect without \"within\" must hold when its step comes; with it, it may take that long.\n"
           "A label's first number is compared (\"above\", \"below\", or both).\n";
}

// The arguments must come without the program's name, since matching starts at index 0 and an
// unknown word is an error. On success error is left as it was.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& arguments, std::string& error)
{
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Captures i by reference, so taking a value also skips it in the loop: with {"--frames",
        // "10", "--headless"} i goes from 0 to 1 here, and the loop goes on at 2. The next
        // argument is taken whatever it looks like, even if it starts with dashes.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= arguments.size()) {
                // argument was bound before i moved, so it still names the option and not its
                // value.
                error = argument + " needs a value";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (argument == "--headless") {
            line.headless = true;
        } else if (argument == "--realtime") {
            line.realtime = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--frames") {
            const std::string* text = value();
            long frames = 0;
            // value() has already put the reason in error, so the null result just has to be
            // passed on, before anything dereferences it.
            if (!text) return std::nullopt;
            // The comma expression sets error first and then returns nullopt. "-5" parses well as
            // a long and therefore needs its own test; 0 is accepted, and RunGame then stops
            // before its first frame.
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
            // Adds to the list where the other options overwrite: the order of the arguments is
            // the order of the search.
            line.contentDirs.emplace_back(*text);
        } else if (argument == "--script") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            line.script = *text;
        } else if (argument == "--room-service") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            line.roomService = RoomAddress::Parse(*text);
            // An empty result is an address that could not be read. Failing here keeps it from
            // passing for an option that was not given.
            if (!line.roomService) return error = "--room-service takes HOST:PORT, not '" + *text + "'", std::nullopt;
        } else if (argument == "--master-server") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            line.masterServer = RoomAddress::Parse(*text);
            if (!line.masterServer) return error = "--master-server takes HOST:PORT, not '" + *text + "'", std::nullopt;
        } else if (argument == "--scene") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            line.scene = *text;
        } else {
            // Words without dashes end here too, as there are no positional arguments.
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        }
    }
    // With no arguments the loop does not run and the defaults are returned.
    return line;
}
