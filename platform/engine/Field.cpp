/*
 * Turns JSON content into C++ values, and keeps the tables of record types and enum names that
 * this reading looks up by type. ReadRecordFields matches each JSON key to a field and hands the
 * value to that field's reader, which may lead to codecs such as the one for Color. Failures
 * return false with a message in error, and each record level puts the field's name in front.
 */
#include "platform/engine/Field.h"

#include <charconv>
#include <map>

namespace {

std::map<std::type_index, RecordType>& Records()
{
    // A local static is built on first use, so entries can be added during static initialisation.
    static std::map<std::type_index, RecordType> records;
    return records;
}

std::map<std::type_index, std::vector<std::pair<std::string, int>>>& EnumNames()
{
    static std::map<std::type_index, std::vector<std::pair<std::string, int>>> names;
    return names;
}

bool ParseHexByte(std::string_view text, float& out)
{
    unsigned value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + 2, value, 16);
    // The end check rejects text such as "8z", where parsing succeeds but stops after one digit.
    // The caller must pass at least two characters.
    if (status != std::errc{} || end != text.data() + 2) return false;
    out = static_cast<float>(value) / 255.0f;
    return true;
}

} // namespace

void RecordRegistry::Add(std::type_index type, RecordType record) { Records().insert_or_assign(type, std::move(record)); }

const RecordType* RecordRegistry::Find(std::type_index type)
{
    auto found = Records().find(type);
    return found == Records().end() ? nullptr : &found->second;
}

void EnumRegistry::Add(std::type_index type, std::vector<std::pair<std::string, int>> names)
{
    EnumNames().insert_or_assign(type, std::move(names));
}

const std::vector<std::pair<std::string, int>>* EnumRegistry::Find(std::type_index type)
{
    auto found = EnumNames().find(type);
    return found == EnumNames().end() ? nullptr : &found->second;
}

// Keys missing from the JSON leave their fields as they were, while an unknown key is an error.
// Fields read before a failure keep their new values.
bool ReadRecordFields(const RecordType& record, void* self, const Json& value, ReadContext& context, std::string& error)
{
    if (!value.is_object()) return error = "expected an object of " + record.name, false;
    for (const auto& [key, fieldValue] : value.items()) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& candidate : record.fields) {
            if (candidate.name == key) field = &candidate;
        }
        if (!field) return error = record.name + " has no field '" + key + "'", false;
        if (!field->read(self, fieldValue, context, error)) {
            // A bad value for "size" reads "field 'size' expected an array of 3 numbers".
            error = "field '" + key + "' " + error;
            return false;
        }
    }
    return true;
}

// out needs room for maxCount values. Entries past the array's length are left untouched, so
// callers can preset defaults; on failure some may already be overwritten.
bool ReadFloats(const Json& json, float* out, size_t minCount, size_t maxCount, std::string& error)
{
    auto expected = [&] {
        error = minCount == maxCount ? "expected an array of " + std::to_string(minCount) + " numbers"
                                     : "expected an array of " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " numbers";
        return false;
    };
    if (!json.is_array() || json.size() < minCount || json.size() > maxCount) return expected();
    for (size_t i = 0; i < json.size(); ++i) {
        if (!json[i].is_number()) return expected();
        out[i] = json[i].get<float>();
    }
    return true;
}

bool FieldCodec<Color>::Read(Color& value, const Json& json, ReadContext&, std::string& error)
{
    if (json.is_string()) {
        std::string_view text = json.get_ref<const std::string&>();
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        // Parsed into a copy, so a bad string leaves value unchanged. "#FF8000" gives red 1, green
        // 128/255 (about 0.502) and blue 0, with alpha left at its default.
        Color parsed;
        bool ok = (text.size() == 6 || text.size() == 8) && ParseHexByte(text.substr(0, 2), parsed.r) &&
                  ParseHexByte(text.substr(2, 2), parsed.g) && ParseHexByte(text.substr(4, 2), parsed.b) &&
                  (text.size() == 6 || ParseHexByte(text.substr(6, 2), parsed.a));
        if (!ok) return error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"", false;
        value = parsed;
        return true;
    }
    // The preset 1 is the alpha when the array has three numbers.
    float channels[4] = {0, 0, 0, 1};
    if (!ReadFloats(json, channels, 3, 4, error)) return false;
    value = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}
