/*
 * Loads input bindings from JSON into a list of entries, all or nothing: the first bad value ends
 * the load with no bindings. LoadFile opens and parses the file, Parse walks the "inputs" array,
 * and ReadEntry fills one entry field by field through the small readers. Each level puts its own
 * place in front of the error text from below, so a message leads from file to entry to field.
 */
#include "platform/input/InputBindings.h"

#include <algorithm>
#include <fstream>

namespace {

using Json = nlohmann::json;

bool ReadType(const Json& value, InputAxisType& type)
{
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    if (text == "button") type = InputAxisType::KeyOrMouseButton;
    else if (text == "mouseMovement") type = InputAxisType::MouseMovement;
    else if (text == "joystickAxis") type = InputAxisType::JoystickAxis;
    else return false;
    return true;
}

// Gives the values a field keeps when the file leaves it out. Button entries keep the struct's
// own, such as gravity 3; a pad axis starts with gravity 0, sensitivity 1 and dead 0.19.
InputAxisEntry DefaultsFor(InputAxisType type)
{
    InputAxisEntry entry;
    entry.type = type;
    if (type == InputAxisType::JoystickAxis) {
        entry.gravity = 0;
        entry.sensitivity = 1;
        entry.dead = 0.19f;
    } else if (type == InputAxisType::MouseMovement) {
        entry.gravity = 0;
        entry.sensitivity = 0.1f;
        entry.dead = 0;
    }
    return entry;
}

bool ReadKey(const Json& value, KeyInput& key, std::string& error)
{
    if (!value.is_string()) return error = "expected a key name", false;
    const auto& name = value.get_ref<const std::string&>();
    // An empty name is accepted and resets the key to its default, without going through
    // ParseKeyName.
    if (name.empty()) return key = {}, true;
    auto parsed = ParseKeyName(name);
    if (!parsed) return error = "names no key: '" + name + "'", false;
    key = *parsed;
    return true;
}

bool ReadNumber(const Json& value, float& number, std::string& error)
{
    if (!value.is_number()) return error = "expected a number", false;
    number = value.get<float>();
    return true;
}

bool ReadWhole(const Json& value, int& number, int minimum, std::string& error)
{
    // The type test must come before get<int>, which throws on a string. 2.0 is refused too, since
    // it parses as a floating-point number.
    if (!value.is_number_integer() || value.get<int>() < minimum)
        return error = "expected a whole number from " + std::to_string(minimum), false;
    number = value.get<int>();
    return true;
}

bool ReadFlag(const Json& value, bool& flag, std::string& error)
{
    if (!value.is_boolean()) return error = "expected true or false", false;
    flag = value.get<bool>();
    return true;
}

bool ReadField(const std::string& key, const Json& value, InputAxisEntry& entry, std::string& error)
{
    if (key == "name") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) return error = "expected a name", false;
        entry.name = value.get<std::string>();
        return true;
    }
    if (key == "type") return true; // read first, to pick the defaults
    if (key == "negative") return ReadKey(value, entry.negative, error);
    if (key == "positive") return ReadKey(value, entry.positive, error);
    if (key == "altNegative") return ReadKey(value, entry.altNegative, error);
    if (key == "altPositive") return ReadKey(value, entry.altPositive, error);
    if (key == "gravity") return ReadNumber(value, entry.gravity, error);
    if (key == "sensitivity") return ReadNumber(value, entry.sensitivity, error);
    if (key == "dead") return ReadNumber(value, entry.dead, error);
    if (key == "snap") return ReadFlag(value, entry.snap, error);
    if (key == "invert") return ReadFlag(value, entry.invert, error);
    if (key == "axis") return ReadWhole(value, entry.axis, 0, error);
    if (key == "joystick") return ReadWhole(value, entry.joystick, 0, error);
    // An unknown key is an error, so a misspelt field can't quietly leave its default in place.
    return error = "is not a field of an input", false;
}

std::optional<InputAxisEntry> ReadEntry(const Json& item, std::string& error)
{
    if (!item.is_object()) return error = "expected an object", std::nullopt;
    InputAxisType type = InputAxisType::KeyOrMouseButton;
    // The type is looked up first, wherever it stands in the object: applying defaults later would
    // overwrite fields already read. Without one, the entry is a button entry.
    if (auto found = item.find("type"); found != item.end() && !ReadType(*found, type)) {
        return error = "field 'type': expected \"button\", \"mouseMovement\" or \"joystickAxis\"", std::nullopt;
    }
    InputAxisEntry entry = DefaultsFor(type);
    for (const auto& [key, value] : item.items()) {
        if (!ReadField(key, value, entry, error)) {
            // A string for gravity in the second entry, named Fire, gives "field 'gravity'
            // expected a number" here, and Parse puts "inputs[1] ('Fire') " before it.
            error = "field '" + key + "' " + error;
            return std::nullopt;
        }
    }
    if (entry.name.empty()) return error = "has no name", std::nullopt;
    return entry;
}

} // namespace

std::optional<InputBindings> InputBindings::LoadFile(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = path + ": can't be opened";
        return std::nullopt;
    }
    // The false turns exceptions off, so bad JSON comes back as a discarded value.
    Json document = Json::parse(file, nullptr, false);
    if (document.is_discarded()) {
        error = path + ": is not valid JSON";
        return std::nullopt;
    }
    auto bindings = Parse(document, error);
    if (!bindings) error = path + ": " + error;
    return bindings;
}

std::optional<InputBindings> InputBindings::Parse(const Json& document, std::string& error)
{
    auto inputs = document.is_object() ? document.find("inputs") : document.end();
    // The object test comes first, so a document that is an array or a number is refused before
    // inputs is dereferenced.
    if (!document.is_object() || inputs == document.end() || !inputs->is_array()) {
        error = "expected {\"inputs\": [...]}";
        return std::nullopt;
    }
    InputBindings bindings;
    for (size_t i = 0; i < inputs->size(); ++i) {
        const Json& item = (*inputs)[i];
        auto entry = ReadEntry(item, error);
        if (!entry) {
            // The label is taken from the JSON item because a failed ReadEntry returns no entry to
            // name; without a usable name the index stands alone.
            std::string label = item.is_object() && item.contains("name") && item["name"].is_string()
                                    ? " ('" + item["name"].get<std::string>() + "')"
                                    : "";
            error = "inputs[" + std::to_string(i) + "]" + label + " " + error;
            return std::nullopt;
        }
        bindings.Add(std::move(*entry));
    }
    return bindings;
}

bool InputBindings::Has(std::string_view name) const
{
    // Names match exactly, case included, and one match among several entries is enough.
    return std::any_of(entries_.begin(), entries_.end(), [name](const InputAxisEntry& e) { return e.name == name; });
}
