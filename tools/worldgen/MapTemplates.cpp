#include "tools/worldgen/MapTemplates.h"

#include "tools/worldgen/MapPieces.h"
#include "tools/worldgen/RoadsideProps.h"

#include <algorithm>
#include <fstream>

namespace {

using P = MapPieces;

// Warm plaster, brick and stone: the houses of every city in a few colours.
constexpr Rgb HouseColors[MapTemplates::HouseVariants] = {
    {0.82, 0.7, 0.55}, {0.72, 0.58, 0.5}, {0.62, 0.62, 0.6}, {0.85, 0.75, 0.62}, {0.66, 0.52, 0.46}, {0.78, 0.66, 0.6},
};
constexpr Rgb BarnRed{0.6, 0.2, 0.15};

// A solid unit piece on its kind's render layer: the placeholder's scale gives it its size.
OrderedJson Solid(const std::string& name, const char* primitive, Rgb color, int layer = P::BuildingLayer)
{
    return ContentObject(name).Layer(layer).With(Components::Mesh(primitive, color)).With(Components::BoxCollider()).ToJson();
}

OrderedJson StreetLamp()
{
    ContentObject lamp("Lamp");
    P::PoleParts(lamp, MapTemplates::StreetLampHeight, MapTemplates::StreetLampColor);
    RoadsideProps::LightStreetLamp(lamp, MapTemplates::StreetLampHeight);
    // Reaches the child added last, so the order of the calls above decides which part gets this
    // layer.
    lamp.Children().back()->Layer(P::StreetObjectLayer);
    return lamp.ToJson();
}

MapTemplates::Named Build()
{
    MapTemplates::Named all;
    for (int k = 0; k < MapTemplates::HouseVariants; ++k) {
        all.emplace_back(MapTemplates::House(k), Solid(MapTemplates::House(k), "Box", HouseColors[k]));
    }
    struct Box {
        const char* name;
        Rgb color;
        int layer = P::BuildingLayer;
    };
    const Box boxes[] = {
        {"Warehouse", P::Palette::warehouse}, {"FuelShop", P::Palette::fuel},
        {"Garage", P::Palette::service},      {"Motel", P::Palette::motel},
        {"PoliceCar", P::Palette::police, P::StreetObjectLayer}, {"FuelCanopyPost", P::Palette::fuel},
        {"Hall", P::Palette::steel},          {"Barn", BarnRed},
        {"Shed", P::Palette::warehouse},      {"Bench", P::Palette::trunk, P::StreetObjectLayer},
    };
    for (const Box& box : boxes) all.emplace_back(box.name, Solid(box.name, "Box", box.color, box.layer));
    for (const char* name : {"Chimney", "Silo"}) all.emplace_back(name, Solid(name, "Cylinder", P::Palette::steel));
    all.emplace_back("Lamp", StreetLamp());
    return all;
}

// Visits an object before its children and adds a name only once, which gives the list its
// first-use order.
void CollectUsed(const ContentObject& object, std::vector<std::string>& names)
{
    if (MapTemplates::IsTemplate(object.Name()) && std::find(names.begin(), names.end(), object.Name()) == names.end())
        names.push_back(object.Name());
    for (const auto& child : object.Children()) CollectUsed(*child, names);
}

// Tests only whether the keys exist, so an empty "components" list would already make an object
// count as heavy.
bool IsLight(const OrderedJson& object) { return !object.contains("components") && !object.contains("children"); }

void BuildInPlace(OrderedJson& object)
{
    if (auto components = object.find("components"); components != object.end()) {
        auto& list = *components;
        list.erase(std::remove_if(list.begin(), list.end(), [](const OrderedJson& c) { return c.value("type", "") == "FastLoader"; }),
                   list.end());
        // Without this the empty list would stay behind and IsLight would refuse the object.
        if (list.empty()) object.erase("components");
    }
    const std::string name = object.value("name", "");
    if (IsLight(object)) {
        for (const auto& [templateName, json] : MapTemplates::All()) {
            if (templateName != name) continue;
            for (const auto& [key, value] : json.items()) {
                if (key != "name") object[key] = value;
            }
            // The children now come from the template and are complete, so there is no need to
            // descend into them.
            return;
        }
    }
    if (auto children = object.find("children"); children != object.end()) {
        for (OrderedJson& child : *children) BuildInPlace(child);
    }
}

bool WriteFile(const std::filesystem::path& file, const std::string& text, std::string& error)
{
    std::error_code ignored;
    // A failure here is not reported on the spot; it shows when the file can't be opened. On
    // success error is left untouched.
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) error = file.string() + ": can't be written";
    return static_cast<bool>(out);
}

} // namespace

std::string MapTemplates::House(int variant) { return "House_" + std::to_string(variant); }

const MapTemplates::Named& MapTemplates::All()
{
    // Built on the first call and kept until the program ends, so references to the table and its
    // entries stay valid.
    static const Named all = Build();
    return all;
}

bool MapTemplates::IsTemplate(std::string_view name)
{
    const Named& all = All();
    return std::any_of(all.begin(), all.end(), [name](const auto& entry) { return entry.first == name; });
}

MapTemplates::Named MapTemplates::VegetationKinds()
{
    Named kinds;
    for (const auto& [name, height] : {std::pair{"Broadleaf_Small", 8.0}, {"Broadleaf", 10.0}, {"Broadleaf_Tall", 13.0}}) {
        // Tree returns nothing, so a throwaway parent catches the object, which is then renamed
        // from "Tree" to its kind. The parent itself is never written.
        ContentObject holder("Holder");
        P::Tree(holder, {0, 0}, height);
        OrderedJson tree = holder.Children().front()->ToJson();
        tree["name"] = name;
        kinds.emplace_back(name, std::move(tree));
    }
    return kinds;
}

OrderedJson MapTemplates::Loader() { return OrderedJson{{"type", "FastLoader"}}; }

std::vector<std::string> MapTemplates::UsedBy(const ContentObject& main, const ContentObject& detail)
{
    std::vector<std::string> names;
    // The main layer is searched first, so its names come before those that only the detail layer
    // uses.
    CollectUsed(main, names);
    CollectUsed(detail, names);
    return names;
}

std::string MapTemplates::ListText(const std::vector<std::string>& names)
{
    std::string text;
    // Every name is followed by a comma, the last one too: Barn and Silo give "Barn,Silo,". No
    // names give an empty text.
    for (const std::string& name : names) text += name + ",";
    return text;
}

OrderedJson MapTemplates::WithPiecesInPlace(const OrderedJson& scene)
{
    // Works on a copy, so the caller keeps the light scene beside the expanded one.
    OrderedJson whole = scene;
    for (OrderedJson& object : whole["objects"]) BuildInPlace(object);
    return whole;
}

// Stops at the first file that fails and leaves those already written in place. The forest list
// comes last, so it is written only once every kind it names has its file.
bool MapTemplates::WriteAll(const std::filesystem::path& resources, std::string& error)
{
    for (const auto& [name, json] : All()) {
        if (!WriteFile(resources / "Prefabs" / (name + ".json"), json.dump() + "\n", error)) return false;
    }
    std::vector<std::string> kinds;
    for (const auto& [name, json] : VegetationKinds()) {
        if (!WriteFile(resources / "Vegetation" / (name + ".json"), json.dump() + "\n", error)) return false;
        kinds.push_back(name);
    }
    return WriteFile(resources / "forest.txt", ListText(kinds), error);
}

bool MapTemplates::WriteList(const std::filesystem::path& resources, const std::string& mapPath,
                             const std::vector<std::string>& names, std::string& error)
{
    // The game takes the same part of the path (MainLoader::ShortPath).
    const std::string shortPath = mapPath.substr(mapPath.find('/') + 1);
    // Only the part up to the first slash is dropped: "A/B/C" becomes "B/C", and WriteFile creates
    // the folder B. Without a slash, npos + 1 wraps to 0 and the whole path is kept. A map that
    // uses no template still gets its file, an empty one.
    return WriteFile(resources / "MapsTXT" / (shortPath + ".txt"), ListText(names), error);
}
