/*
 * Reads a player script from JSON text into a list of checked steps. LoadFile passes a file's text
 * to Parse, which builds the JSON document, takes the steps' lines from StepLines, a second scan
 * of the same text, and has ReadStep fill one PlayerStep at a time. The helpers return false with
 * a bare reason in error; Parse puts the step's number, line and JSON before it, and LoadFile the
 * path. The first mistake ends the reading, so a returned script holds no half-read step.
 */
#include "app/PlayerScript.h"

#include "platform/resources/ContentReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

using ScriptJson = nlohmann::ordered_json;
using Kind = PlayerStep::Kind;

// A word listed here also needs its branch in ReadStep, where whatever is not matched by name is
// read as an expectation.
constexpr std::array<std::string_view, 8> StepKinds{"press", "release", "hold", "tap", "type", "wait", "capture", "expect"};
constexpr std::array<std::string_view, 4> ExpectKinds{"log", "scene", "activeScene", "label"};

template <size_t N> bool OneOf(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

template <size_t N> std::string Listed(const std::array<std::string_view, N>& names)
{
    std::string text;
    // Gives "log, scene, activeScene or label" for ExpectKinds: nothing before the first name, "
    // or " before the last, a comma before the others.
    for (size_t i = 0; i < N; ++i) text += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
    return text;
}

// Every field of the object is one the kind takes.
bool OnlyFields(const ScriptJson& object, std::initializer_list<std::string_view> allowed, std::string_view what, std::string& error)
{
    for (const auto& [field, value] : object.items()) {
        if (std::find(allowed.begin(), allowed.end(), field) != allowed.end()) continue;
        error = what;
        error += " has an unknown field '" + field + "'";
        return false;
    }
    return true;
}

// A missing optional field counts as success and leaves out as it was, which for a new step's
// within is 0. Zero passes here, so a caller that needs more than zero tests that itself.
bool ReadSeconds(const ScriptJson& object, const char* field, bool required, double& out, std::string& error)
{
    auto found = object.find(field);
    if (found == object.end()) {
        if (required) error = std::string("needs \"") + field + "\", a number of seconds";
        return !required;
    }
    if (!found->is_number() || found->get<double>() < 0) {
        error = std::string("\"") + field + "\" must be a number of seconds, 0 or more";
        return false;
    }
    out = found->get<double>();
    return true;
}

bool ReadKey(const ScriptJson& value, std::string_view kind, PlayerStep& step, std::string& error)
{
    std::optional<KeyInput> key = value.is_string() ? ParseKeyName(value.get_ref<const std::string&>()) : std::nullopt;
    if (!key) {
        // dump() works for a value of any type and quotes strings, so {"press": 5} is reported as:
        // press 5 names no key.
        error = std::string(kind) + " " + value.dump() + " names no key";
        return false;
    }
    step.key = *key;
    return true;
}

bool ReadTap(const ScriptJson& json, PlayerStep& step, std::string& error)
{
    // The const operator[] needs the field to exist; ReadStep calls this after it has found "tap".
    const ScriptJson& target = json["tap"];
    if (target.is_string() && !target.get_ref<const std::string&>().empty()) {
        step.kind = Kind::TapButton;
        step.name = target.get<std::string>();
        // A button may take time to show up, so it can have "within"; a point has nothing to wait
        // for, and the field is refused there.
        return OnlyFields(json, {"tap", "within"}, "a tap", error) && ReadSeconds(json, "within", false, step.within, error);
    }
    if (target.is_array() && target.size() == 2 && target[0].is_number() && target[1].is_number()) {
        step.kind = Kind::TapPoint;
        step.point = {target[0].get<float>(), target[1].get<float>()};
        return OnlyFields(json, {"tap"}, "a tap at a point", error);
    }
    error = "\"tap\" takes [x, y] (window pixels from the top left) or a button's name or path";
    return false;
}

bool ReadExpectation(const ScriptJson& json, PlayerStep& step, std::string& error)
{
    if (!OnlyFields(json, {"expect", "within"}, "an expect", error) || !ReadSeconds(json, "within", false, step.within, error))
        return false;
    const ScriptJson& what = json["expect"];
    // Collects the known words first, so that none, several and a value that is no object all end
    // in the same message.
    std::vector<std::string> kinds;
    if (what.is_object()) {
        for (const auto& [field, value] : what.items()) {
            if (OneOf(ExpectKinds, field)) kinds.push_back(field);
        }
    }
    if (kinds.size() != 1) {
        error = "\"expect\" takes an object with one of " + Listed(ExpectKinds);
        return false;
    }
    const std::string& kind = kinds.front();
    const ScriptJson& name = what[kind];
    if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
        error = "\"" + kind + "\" takes a text";
        return false;
    }
    step.name = name.get<std::string>();
    // These three kinds are settled by the text alone, so any other field beside it is a mistake;
    // a label goes on to its bounds.
    if (kind != "label") {
        step.kind = kind == "log" ? Kind::ExpectLog : kind == "scene" ? Kind::ExpectScene : Kind::ExpectActiveScene;
        return OnlyFields(what, {kind}, "an expect of \"" + kind + "\"", error);
    }
    step.kind = Kind::ExpectLabel;
    if (!OnlyFields(what, {"label", "above", "below"}, "an expect of \"label\"", error)) return false;
    // Pointers to the two optionals let one loop fill both. A bound that is absent stays empty,
    // which later means no limit on that side.
    for (auto [field, bound] : {std::pair{"above", &step.above}, std::pair{"below", &step.below}}) {
        auto found = what.find(field);
        if (found == what.end()) continue;
        if (!found->is_number()) {
            error = std::string("\"") + field + "\" takes a number";
            return false;
        }
        *bound = found->get<double>();
    }
    // Without a bound, any number in the label would meet the expectation.
    if (!step.above && !step.below) {
        error = "an expect of \"label\" needs \"above\" or \"below\" (a number)";
        return false;
    }
    return true;
}

// Finds the one field that names the step's kind, then has the rest checked against what that kind
// takes. The kind may stand anywhere in the object: {"seconds": 3, "hold": "w"} is a hold.
bool ReadStep(const ScriptJson& json, PlayerStep& step, std::string& error)
{
    if (!json.is_object()) return error = "is not an object", false;
    std::vector<std::string> kinds;
    for (const auto& [field, value] : json.items()) {
        if (OneOf(StepKinds, field)) kinds.push_back(field);
    }
    if (kinds.empty()) {
        // An empty object has no first key to read, hence the separate word. For {"pres": "w"} the
        // message names 'pres', which shows the misspelling.
        const std::string first = json.empty() ? std::string("nothing") : "'" + json.begin().key() + "'";
        error = "has " + first + " where a step kind should be: " + Listed(StepKinds);
        return false;
    }
    // A step does one thing; two kinds in one object would leave their order open.
    if (kinds.size() > 1) return error = "has two step kinds, '" + kinds[0] + "' and '" + kinds[1] + "'", false;
    const std::string& kind = kinds.front();
    const ScriptJson& value = json[kind];
    if (kind == "press" || kind == "release") {
        step.kind = kind == "press" ? Kind::Press : Kind::Release;
        return OnlyFields(json, {kind}, "a " + kind, error) && ReadKey(value, kind, step, error);
    }
    if (kind == "hold") {
        step.kind = Kind::Hold;
        if (!OnlyFields(json, {"hold", "seconds"}, "a hold", error) || !ReadKey(value, kind, step, error)) return false;
        if (!ReadSeconds(json, "seconds", true, step.seconds, error)) return false;
        // ReadSeconds lets 0 through, but a hold of no length would press and release at the same
        // moment.
        if (step.seconds <= 0) return error = "a hold needs \"seconds\" above 0", false;
        return true;
    }
    if (kind == "wait") {
        step.kind = Kind::Wait;
        if (!value.is_number() || value.get<double>() < 0) return error = "\"wait\" takes a number of seconds, 0 or more", false;
        step.seconds = value.get<double>();
        return OnlyFields(json, {"wait"}, "a wait", error);
    }
    if (kind == "capture") {
        step.kind = Kind::Capture;
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) return error = "\"capture\" takes a file name", false;
        step.name = value.get<std::string>();
        return OnlyFields(json, {"capture"}, "a capture", error);
    }
    if (kind == "type") {
        step.kind = Kind::Type;
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) return error = "\"type\" takes the text to type", false;
        step.name = value.get<std::string>();
        return OnlyFields(json, {"type"}, "a typing", error);
    }
    if (kind == "tap") return ReadTap(json, step, error);
    // "expect" is the one kind left at this point.
    return ReadExpectation(json, step, error);
}

} // namespace

std::vector<int> StepLines(const std::string& text)
{
    // A small scan of the JSON text: the parser keeps no positions, and a failing step is best
    // named by its line.
    struct Container {
        char bracket;
        bool steps;
    };
    std::vector<Container> open;
    std::vector<int> lines;
    std::string lastString, key;
    bool awaitingStep = false;
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Counted before white space is skipped, or line breaks between steps would be missed. The
        // skip also leaves awaitingStep set until the step's first character comes.
        if (c == '\n') ++line;
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        // Depth two is the outer object and its array. Commas inside a step, such as those in
        // [640, 360], lie deeper and start no step.
        const bool inSteps = open.size() == 2 && open.back().steps;
        // A closing bracket right after the opening one is an empty array, which has no step to
        // note.
        if (inSteps && awaitingStep && c != ']') lines.push_back(line);
        awaitingStep = false;
        switch (c) {
        case '"': {
            lastString.clear();
            // Strings are passed over whole, so a bracket or comma in a typed text does not count
            // as structure.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Steps over the backslash, so an escaped quote does not end the string. Escapes
                // are not decoded; the text is just compared with "steps".
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                lastString += text[i];
            }
            break;
        }
        // A string becomes a key once a colon follows it; a string value leaves key alone.
        case ':': key = lastString; break;
        case '{':
        case '[': {
            // Requires the array to sit directly in the outer object, so a deeper field called
            // "steps" is not mistaken for it.
            const bool steps = c == '[' && open.size() == 1 && open[0].bracket == '{' && key == "steps";
            open.push_back({c, steps});
            awaitingStep = steps;
            break;
        }
        case '}':
        case ']':
            if (!open.empty()) open.pop_back();
            break;
        case ',': awaitingStep = inSteps; break;
        default: break;
        }
    }
    return lines;
}

std::optional<PlayerScript> PlayerScript::Parse(const std::string& text, std::string& error)
{
    // The false turns exceptions off: bad JSON comes back as a discarded value, tested next.
    const ScriptJson document = ScriptJson::parse(text, nullptr, false);
    if (document.is_discarded()) {
        // The content reader words the syntax error, with its line and column.
        if (!ContentReader::ParseJson(text, "", error)) error = error.substr(2);
        else error = "is not valid JSON";
        return std::nullopt;
    }
    // find is called on an object alone; end() stands in for any other document and falls to the
    // same error below.
    auto steps = document.is_object() ? document.find("steps") : document.end();
    if (!document.is_object() || steps == document.end() || !steps->is_array())
        return error = "expected {\"steps\": [...]}", std::nullopt;
    if (document.size() != 1) {
        for (const auto& [field, value] : document.items()) {
            if (field != "steps") return error = "has an unknown field '" + field + "' beside \"steps\"", std::nullopt;
        }
    }
    const std::vector<int> lines = StepLines(text);
    PlayerScript script;
    for (size_t i = 0; i < steps->size(); ++i) {
        PlayerStep step;
        step.number = static_cast<int>(i) + 1;
        // 0 stands for an unknown line, and messages then leave the line out.
        step.line = i < lines.size() ? lines[i] : 0;
        // Kept for messages. ordered_json holds the fields in the order of the file, while dump()
        // puts the step on one line.
        step.written = (*steps)[i].dump();
        if (!ReadStep((*steps)[i], step, error)) {
            std::ostringstream where;
            where << "step " << step.number;
            if (step.line > 0) where << " (line " << step.line << ")";
            where << " " << step.written << ": " << error;
            error = where.str();
            return std::nullopt;
        }
        script.steps_.push_back(std::move(step));
    }
    // An empty "steps" array gives a script without steps, which the player passes at once.
    return script;
}

std::optional<PlayerScript> PlayerScript::LoadFile(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file) return error = path + ": can't be opened", std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    auto script = Parse(text.str(), error);
    // Parse words its errors without the path, as it knows just the text.
    if (!script) error = path + ": " + error;
    return script;
}
