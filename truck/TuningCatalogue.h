#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the garage sells, from the content table "data/tuning.json": per tuning group 0 to 13 its
// options in part-id order, each with its price, and the resource path the part ids complete
// ("TuningParts/bullbar_" + id; empty for groups without a model per option).
class TuningCatalogue {
public:
    static constexpr int GroupCount = 14;
    enum Group {
        Bullbar = 0, GrillLeds, TopRollbar, Antenna, NamePlate, Beacon, Exhaust, FrontWheels, RearWheels,
        Paint, FrameCovers, SmallFlags, BigFlags, Blowoff
    };

    struct GroupRow {
        int group = 0;
        std::string name;
        std::string resource;
        std::vector<int> prices; // by part id
    };

    // The table in the file; none, with the reason, when it is missing or malformed.
    static std::optional<TuningCatalogue> Read(const std::filesystem::path& file, std::string& error);
    // The content's table, read once per content folder; an empty catalogue (logged) without one.
    static const TuningCatalogue& Current();

    const std::vector<GroupRow>& Groups() const { return groups_; }
    // The group's row; none outside 0..13.
    const GroupRow* Find(int group) const;
    int OptionCount(int group) const;
    // True when the group sells a part of that id.
    bool Lists(int group, int partId) const;

private:
    std::vector<GroupRow> groups_; // by group id
};
