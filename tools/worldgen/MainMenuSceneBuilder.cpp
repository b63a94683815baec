/*
 * Turns a hand-written menu scene into the final one and synthesises the menu's looping music. The
 * scene builder copies its input, finds its anchor objects by name path, replaces the place
 * buttons and the list that refers to them, and appends a truck posed like a marker object. The
 * buttons refer to their own parts by full path from the scene root, so the names written here and
 * the path constants must change together. The music half shares no state with this: it computes
 * samples and writes them out as a WAV file.
 */
#include "tools/worldgen/MainMenuSceneBuilder.h"

#include "career/MapNames.h"
#include "tools/worldgen/TruckSounds.h"
#include "tools/worldgen/VehicleTemplateBuilder.h"

#include <cmath>
#include <fstream>

namespace {

// A cell is 10 wider and 10 higher than its button, which leaves the gap between neighbours.
constexpr int CellWidth = 190;
constexpr int CellHeight = 62;
constexpr int ButtonWidth = 180;
constexpr int ButtonHeight = 52;

// The object at a path of names from a root of the scene, or none.
OrderedJson* FindObject(OrderedJson& scene, const std::string& path)
{
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return nullptr;
    OrderedJson* list = &scene["objects"];
    OrderedJson* found = nullptr;
    size_t start = 0;
    // Takes one name per round and descends a level. "Canvas/Panel_NewGame" has its slash at 6, so
    // the second round starts at 7 and ends at 20, the size, and start becomes 21, which ends the
    // loop. An empty path still runs one round and looks for an empty name.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        found = nullptr;
        if (list && list->is_array()) {
            for (OrderedJson& object : *list) {
                // The search goes on after a match, so of several siblings with the same name the
                // last one counts.
                if (object.is_object() && object.value("name", "") == name) found = &object;
            }
        }
        if (!found) return nullptr;
        // An object without children leaves no list, so a path that goes deeper fails in the next
        // round.
        list = found->contains("children") ? &(*found)["children"] : nullptr;
        start = slash + 1;
    }
    return found;
}

// Unlike the object search, this returns the first match. The pointer leads into the scene itself,
// so writing through it changes the scene.
OrderedJson* FindComponent(OrderedJson& object, const std::string& type)
{
    if (!object.contains("components") || !object["components"].is_array()) return nullptr;
    for (OrderedJson& component : object["components"]) {
        if (component.is_object() && component.value("type", "") == type) return &component;
    }
    return nullptr;
}

OrderedJson Plate(const OrderedJson& color)
{
    return OrderedJson{{"type", "ui::Sprite"}, {"atlas", "resources/UI/Hud"}, {"spriteName", "plate"}, {"sliceBorder", 14},
                       {"color", color}, {"fillParent", true}};
}

// The "active" key is written only for an inactive child; an active one goes without it.
OrderedJson Child(const std::string& name, OrderedJson component, bool active = true)
{
    OrderedJson child;
    child["name"] = name;
    if (!active) child["active"] = false;
    child["components"] = OrderedJson::array({std::move(component)});
    return child;
}

} // namespace

// The grid is centred on the parent's origin, with row 0 on top. With 6 columns and 4 rows, x runs
// from -475 to 475 and y from 93 down to -93; id 7 (column 1, row 1) lands at -285, 31. The row
// count is an integer division, so the grid is centred only while PlaceCount is a multiple of
// PlaceColumns.
OrderedJson MainMenuSceneBuilder::PlaceButton(int id, const std::string& name, int column, int row)
{
    const std::string path = std::string(PlacesPath) + "/Place" + std::to_string(id);
    const double x = (column - (PlaceColumns - 1) / 2.0) * CellWidth;
    const double y = ((PlaceCount / PlaceColumns - 1) / 2.0 - row) * CellHeight;

    OrderedJson area{{"type", "ui::Widget"}, {"width", ButtonWidth}, {"height", ButtonHeight}};
    OrderedJson city{{"type", "Btn_City"}, {"cities", Components::Ref(CitiesPath)}, {"id", id},
                     {"img_off", Components::Ref(path + "/Off")}, {"img_on", Components::Ref(path + "/On")}};
    OrderedJson text{{"type", "ui::Label"}, {"text", name}, {"width", ButtonWidth - 8}, {"height", ButtonHeight},
                     {"fontSize", 20}, {"depth", 1}};

    OrderedJson button;
    button["name"] = "Place" + std::to_string(id);
    button["position"] = OrderedJson::array({x, y, 0});
    button["components"] = OrderedJson::array({std::move(area), OrderedJson{{"type", "ui::HitBox"}}, std::move(city)});
    // These names are the ends of the img_off and img_on paths above. "On" starts inactive, so a
    // fresh button shows its dark plate.
    button["children"] = OrderedJson::array({Child("Off", Plate(OrderedJson::array({0.16, 0.19, 0.23, 1}))),
                                             Child("On", Plate(OrderedJson::array({0.95, 0.55, 0.1, 1})), false),
                                             Child("Name", std::move(text))});
    return button;
}

bool MainMenuSceneBuilder::Build(const OrderedJson& handWritten, OrderedJson& scene, std::string& error) const
{
    // The copy comes first because the pointers found below lead into scene and are written
    // through. After a failure scene is therefore not empty: it holds the copy, and if only the
    // truck was missing, the new buttons too.
    scene = handWritten;
    OrderedJson* places = FindObject(scene, PlacesPath);
    OrderedJson* panel = FindObject(scene, CitiesPath);
    OrderedJson* cities = panel ? FindComponent(*panel, "Cities") : nullptr;
    OrderedJson* marker = FindObject(scene, "TruckOnShow");
    if (!places || !cities || !marker) {
        error = std::string("the menu scene needs \"") + PlacesPath + "\", a Cities on \"" + CitiesPath + "\" and a root \"TruckOnShow\"";
        return false;
    }

    OrderedJson buttons = OrderedJson::array();
    OrderedJson named = OrderedJson::array();
    for (int id = 0; id < PlaceCount; ++id) {
        buttons.push_back(PlaceButton(id, MapNames::GetShortMapName(std::to_string(id)), id % PlaceColumns, id / PlaceColumns));
        // Has to spell the same path that PlaceButton gives the object, or the list would refer to
        // nothing.
        named.push_back(Components::Ref(std::string(PlacesPath) + "/Place" + std::to_string(id)));
    }
    (*places)["children"] = std::move(buttons);
    (*cities)["cities"] = std::move(named);

    const TruckRow* shown = nullptr;
    for (const TruckRow& truck : tables_.trucks) {
        if (truck.id == ShowTruckId) shown = &truck;
    }
    if (!shown) {
        error = "trucks.json has no truck " + std::to_string(ShowTruckId) + " to put on show";
        return false;
    }
    // A root of its own, so the references inside the template keep naming it from the top.
    OrderedJson truck = VehicleTemplateBuilder::Truck(*shown, VehicleTemplateBuilder::TruckUse::Garage).ToJson();
    // The marker's pose is read before the truck is appended, because growing the root array can
    // move its elements and leave marker dangling. A key the marker lacks leaves the template's
    // own value.
    if (marker->contains("position")) truck["position"] = (*marker)["position"];
    if (marker->contains("rotation")) truck["rotation"] = (*marker)["rotation"];
    scene["objects"].push_back(std::move(truck));
    return true;
}

std::vector<float> MenuMusic::Theme()
{
    // Eight bars of slow chords (I, vi, IV, V in C) with a soft arpeggio, fading at both ends so
    // the loop joins without a click.
    constexpr double Pi = 3.14159265358979323846;
    constexpr double BarSeconds = 2.0;
    const double chords[4][3] = {{261.63, 329.63, 392.0}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {196.0, 246.94, 293.66}};
    const int bars = 8;
    const int rate = TruckSounds::SampleRate;
    // Eight bars of 2 seconds make 16 seconds, so the buffer holds 16 times the sample rate.
    std::vector<float> samples(static_cast<size_t>(bars * BarSeconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const int bar = static_cast<int>(t / BarSeconds);
        const double inBar = t - bar * BarSeconds;
        const double* chord = chords[bar % 4];
        double pad = 0;
        // The pad plays the chord an octave down. Its phase runs on t, the time since the start of
        // the loop, not on the time in the bar.
        for (int n = 0; n < 3; ++n) pad += std::sin(2 * Pi * chord[n] * 0.5 * t) * 0.22;
        // Rises from 0 in the first 0.4 seconds of a bar, while the cosine term sinks from 1.0 to
        // 0.4 by the bar's end.
        const double swell = std::min(1.0, inBar / 0.4) * (0.7 + 0.3 * std::cos(Pi * inBar / BarSeconds));
        // Eight steps of a quarter second per bar walk through the three chord notes, an octave
        // higher from step 4 on. Step 5 of the first bar takes note 5 % 3 = 2, doubled: 784 Hz.
        // The pluck decays to about a tenth within its step.
        const int step = static_cast<int>(inBar / 0.25);
        const double inStep = inBar - step * 0.25;
        const double note = chord[step % 3] * (step >= 4 ? 2.0 : 1.0);
        const double pluck = std::sin(2 * Pi * note * t) * std::exp(-inStep * 9.0) * 0.25;
        const double edge = std::min({1.0, t / 0.5, (samples.size() / static_cast<double>(rate) - t) / 0.5});
        // The pad reaches at most 3 * 0.22 = 0.66 and the pluck 0.25, so after the factor 0.55 a
        // sample stays within about 0.5 and can't clip.
        samples[i] = static_cast<float>((pad * swell + pluck) * edge * 0.55);
    }
    return samples;
}

bool MenuMusic::Write(const std::filesystem::path& resources, std::string& error)
{
    const std::filesystem::path file = resources / "Audio" / "MainMenuTheme.wav";
    std::error_code ignored;
    // The result is ignored on purpose: if the folder can't be made, opening the file fails and
    // the stream check below reports it.
    std::filesystem::create_directories(file.parent_path(), ignored);
    const std::vector<uint8_t> bytes = TruckSounds::Wav(Theme());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) error = file.string() + ": can't be written";
    return static_cast<bool>(out);
}
