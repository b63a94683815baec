/*
 * Loads the tuning groups and their option prices from a JSON file and answers lookups by group
 * and part id. Read either returns a complete catalogue or fills `error` and returns nothing, so a
 * half-read one never gets out. The lookups rely on the order Read enforces: a group's id is its
 * index in groups_.
 */
#include "truck/TuningCatalogue.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

bool ReadGroup(const nlohmann::json& row, TuningCatalogue::GroupRow& out, std::string& error)
{
    // Each key is tested with contains before it is indexed, because operator[] on a const json
    // object must not be given a missing key.
    if (!row.is_object() || !row.contains("group") || !row["group"].is_number_integer() || !row.contains("name") ||
        !row["name"].is_string() || !row.contains("resource") || !row["resource"].is_string() || !row.contains("prices") ||
        !row["prices"].is_array()) {
        error = "a group needs \"group\", \"name\", \"resource\" and \"prices\"";
        return false;
    }
    out.group = row["group"].get<int>();
    out.name = row["name"].get<std::string>();
    out.resource = row["resource"].get<std::string>();
    for (const nlohmann::json& price : row["prices"]) {
        // A price of 12.5 or "100" fails the integer test before get is reached; 0 passes.
        if (!price.is_number_integer() || price.get<int>() < 0) {
            error = "group " + std::to_string(out.group) + ": prices are whole euros, not negative";
            return false;
        }
        out.prices.push_back(price.get<int>());
    }
    return true;
}

} // namespace

std::optional<TuningCatalogue> TuningCatalogue::Read(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": can't be read";
        return std::nullopt;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test refuses.
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.contains("groups") || !document["groups"].is_array()) {
        error = file.string() + ": expected {\"groups\": [...]}";
        return std::nullopt;
    }
    TuningCatalogue catalogue;
    for (const nlohmann::json& row : document["groups"]) {
        GroupRow group;
        if (!ReadGroup(row, group, error)) {
            error = file.string() + ": " + error;
            return std::nullopt;
        }
        // The groups stand in id order, so a group's row is found by its id.
        if (group.group != static_cast<int>(catalogue.groups_.size())) {
            error = file.string() + ": group " + std::to_string(group.group) + " out of order";
            return std::nullopt;
        }
        catalogue.groups_.push_back(std::move(group));
    }
    if (catalogue.groups_.size() != GroupCount) {
        error = file.string() + ": " + std::to_string(catalogue.groups_.size()) + " groups, not " + std::to_string(GroupCount);
        return std::nullopt;
    }
    return catalogue;
}

const TuningCatalogue::GroupRow* TuningCatalogue::Find(int group) const
{
    if (group < 0 || group >= static_cast<int>(groups_.size())) return nullptr;
    return &groups_[static_cast<size_t>(group)];
}

int TuningCatalogue::OptionCount(int group) const
{
    const GroupRow* row = Find(group);
    return row ? static_cast<int>(row->prices.size()) : 0;
}

// Part ids count from 0: three prices list parts 0 to 2. An unknown group has no options, so it
// lists none.
bool TuningCatalogue::Lists(int group, int partId) const { return partId >= 0 && partId < OptionCount(group); }
