/*
 * Builds what stands for other players' vehicles in room play. AddTruckPieces and Trailer start
 * from an existing vehicle and fill a component whose links are paths beginning with the vehicle's
 * own name. The rest stands alone: the minimap icon, the low-detail parts and the horn, which
 * WriteAll stores as files under the resources folder. A link is only a string, so it holds only
 * while the object names here and in the vehicle agree.
 */
#include "tools/worldgen/RemoteTemplateBuilder.h"

#include "tools/worldgen/TruckLampPieces.h"
#include "tools/worldgen/TruckSounds.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <set>

namespace {

constexpr Rgb Tyre{0.08, 0.08, 0.08};
constexpr double WheelRadius = 0.52;

// The flag also decides the clip: the looping source gets the horn that WriteAll writes, the other
// one gets no clip.
OrderedJson Sound(bool loop)
{
    OrderedJson sound;
    sound["type"] = "AudioSource";
    if (loop) sound["clip"] = {{"asset", RemoteTemplateBuilder::HornClip}};
    sound["loop"] = loop;
    sound["playOnAwake"] = false;
    sound["spatialBlend"] = 1.0;
    return sound;
}

// Components a passive copy of a road trailer keeps: what it looks like, what it bumps and its lamps.
const std::set<std::string> PassiveComponents{"RigidBody", "MeshRenderer", "BoxCollider", "MeshCollider", "VehicleLight"};
// The road trailer's coupling: the hitch trigger, the corners its delivery check reads and the legs it stands on alone.
const std::set<std::string> CouplingObjects{"Hitch", "CheckPoints", "SupportLegs"};

// Copies the object, then erases the component and child lists and rebuilds them from what passes
// the filters; other fields, such as the name, stay, and so does the order. A skipped child takes
// its whole subtree with it. The name test applies to descendants only, not to the object passed
// in.
OrderedJson Passive(const OrderedJson& object)
{
    OrderedJson copy = object;
    copy.erase("components");
    copy.erase("children");
    if (object.contains("components")) {
        OrderedJson kept = OrderedJson::array();
        for (const OrderedJson& component : object["components"]) {
            const std::string type = component.value("type", "");
            // A collider marked as a trigger is dropped even though its type is on the list.
            if (!PassiveComponents.contains(type) || component.value("isTrigger", false)) continue;
            OrderedJson part = component;
            if (type == "RigidBody") part["isKinematic"] = true;
            kept.push_back(std::move(part));
        }
        if (!kept.empty()) copy["components"] = std::move(kept);
    }
    if (object.contains("children")) {
        OrderedJson children = OrderedJson::array();
        for (const OrderedJson& child : object["children"]) {
            if (!CouplingObjects.contains(child.value("name", ""))) children.push_back(Passive(child));
        }
        if (!children.empty()) copy["children"] = std::move(children);
    }
    return copy;
}

ContentObject LowFrameCover(int n)
{
    ContentObject part("framecover_" + std::to_string(n) + "_low");
    part.Child("Skirt").Scaled({2.2, 0.36, 1}).With(Components::Box({0.8, 0.8, 0.8}, false));
    return part;
}

// The tyre alone, casting no shadow.
ContentObject LowWheel(const std::string& name, bool rear)
{
    ContentObject wheel(name);
    const double width = rear ? 0.5 : 0.35;
    // The cylinder mesh is two units tall along y. Turned by 90 degrees it lies across the truck,
    // and a scale of width / 2 gives the full width: 0.25 for a rear tyre of 0.5.
    wheel.Child("Tyre").Rotated({0, 0, 90}).Scaled({WheelRadius * 2, width / 2, WheelRadius * 2}).With(Components::Mesh("Cylinder", Tyre, false));
    return wheel;
}

} // namespace

// Creates only the lamps, projector, centre of mass and sounds. Body/Cab, TuningSpawns and Wheels
// are linked by name alone, so the truck must carry them under those names. The truck's own name
// is copied into the paths, so it must be final before this call.
void RemoteTemplateBuilder::AddTruckPieces(ContentObject& truck, const TuningSpawnBuilder::Frame& frame, size_t axleCount)
{
    const std::string root = truck.Name();
    const auto ref = [&root](const std::string& path) { return Components::Ref(root + "/" + path); };
    const double front = frame.cabZ + 1.17;
    const double rear = frame.chassisRearZ - 0.02;

    TruckLampPieces::AddLamps(truck.Child("Lamps"), root + "/Lamps", front, rear);
    const OrderedJson projector = TruckLampPieces::HeadlightProjector();
    truck.Child("ProjectionLight").Inactive().At({0, 1.2, front + 0.2}).Rotated({10, 0, 0}).With(projector);
    truck.Child("CenterOfMass").At({0, 1.0, frame.cabZ - 1.5});
    ContentObject& sounds = truck.Child("Sounds").At({0, 1.5, frame.cabZ});
    sounds.Child("Horn").With(Sound(true));
    sounds.Child("Engine").With(Sound(false));

    OrderedJson& remote = truck.Component("VehicleMultiplayer");
    remote["CenterOfMass"] = ref("CenterOfMass");
    remote["projection_light"] = ref("ProjectionLight");
    TruckLampPieces::LinkLamps(remote, root + "/Lamps");
    remote["sound_horn"] = ref("Sounds/Horn");
    remote["sound_engine"] = ref("Sounds/Engine");
    remote["cabin_renderer"] = ref("Body/Cab");
    const char* spawnFields[] = {"antenna_spawn",     "beacon_spawn",     "bullbar_spawn",  "exhaust_spawn",   "grill_leds_spawn",
                                 "nameplate_spawn",   "top_rollbar_spawn", "framecover_spawn", "small_flag_spawn", "big_flag_spawn"};
    const std::vector<std::string>& spawns = TuningSpawnBuilder::Names();
    // The two lists are paired by index: Names() must follow the order of spawnFields and hold no
    // more than its ten entries, or links go to the wrong anchor or the array is overrun.
    for (size_t i = 0; i < spawns.size(); ++i) remote[spawnFields[i]] = ref("TuningSpawns/" + spawns[i]);
    OrderedJson frontPivots = OrderedJson::array(), rearPivots = OrderedJson::array();
    for (size_t a = 0; a < axleCount; ++a) {
        // On the truck axle 0 is the front one, the reverse of Trailer below. With three axles the
        // front list is 0L, 0R and the rear list 1L, 1R, 2L, 2R.
        for (const char* side : {"L", "R"}) (a == 0 ? frontPivots : rearPivots).push_back(ref("Wheels/Wheel" + std::to_string(a) + side));
    }
    remote["wheel_pivots_f"] = std::move(frontPivots);
    remote["wheel_pivots_r"] = std::move(rearPivots);
}

// The road trailer must already have its Lights and Wheels children under the names used here:
// Passive copies them but creates none.
OrderedJson RemoteTemplateBuilder::Trailer(const OrderedJson& roadTrailer, int axles)
{
    OrderedJson trailer = Passive(roadTrailer);
    const std::string root = trailer.value("name", "");
    const auto ref = [&root](const std::string& path) { return Components::Ref(root + "/" + path); };
    OrderedJson remote;
    remote["type"] = "TrailerMultiplayer";
    remote["stops"] = ref("Lights/Stops");
    remote["blinkers_left"] = ref("Lights/BlinkerL");
    remote["blinkers_right"] = ref("Lights/BlinkerR");
    remote["pozitii_spate"] = ref("Lights/Markers");
    remote["rear_lights"] = ref("Lights/Reverse");
    // Axle 0 is the rearmost: the front axle is the last, a middle one only on three.
    const auto wheels = [&](const char* field, int axle) {
        if (axle < 0 || axle >= axles) return;
        remote[std::string(field) + "L"] = ref("Wheels/Wheel" + std::to_string(axle) + "L");
        remote[std::string(field) + "R"] = ref("Wheels/Wheel" + std::to_string(axle) + "R");
    };
    // Three axles give F = 2, M = 1 and R = 0; two give F = 1 and R = 0; a single axle counts as
    // the front only. With none, axles - 1 is -1 and the guard writes nothing.
    wheels("Wheel_F", axles - 1);
    if (axles == 3) wheels("Wheel_M", 1);
    if (axles >= 2) wheels("Wheel_R", 0);
    // Passive leaves out an empty component list; the subscript then creates a null, which
    // push_back turns into an array.
    trailer["components"].push_back(remote);
    return trailer;
}

ContentObject RemoteTemplateBuilder::MinimapIcon()
{
    ContentObject icon(MinimapIconPath);
    OrderedJson renderer = Components::Box({1, 1, 1}, false);
    renderer["materials"][0]["shader"] = "Unlit/Color";
    // On the minimap's layer: its camera alone draws it.
    icon.Layer(18).Scaled({12, 1, 12}).With(renderer);
    OrderedJson marker;
    marker["type"] = "MpGPSTruck";
    // The icon is a root object named by this same path, so the reference leads back to its own
    // renderer.
    marker["rend"] = Components::Ref(MinimapIconPath);
    icon.With(marker);
    return icon;
}

// The keys double as file paths under the resources folder, without the extension; their last part
// is the object's name.
std::map<std::string, ContentObject> RemoteTemplateBuilder::LowDetailParts(const TuningCatalogue& catalogue)
{
    std::map<std::string, ContentObject> parts;
    const auto count = [&catalogue](int group) { return catalogue.OptionCount(group); };
    for (int n = 0; n < count(TuningCatalogue::FrameCovers); ++n) parts.emplace("TuningParts/framecover_" + std::to_string(n) + "_low", LowFrameCover(n));
    for (int n = 0; n < count(TuningCatalogue::FrontWheels); ++n) {
        const std::string name = "wheel_f_" + std::to_string(n) + "_low";
        parts.emplace("Wheels/" + name, LowWheel(name, false));
    }
    for (int n = 0; n < count(TuningCatalogue::RearWheels); ++n) {
        const std::string name = "wheel_r_" + std::to_string(n) + "_low";
        parts.emplace("Wheels/" + name, LowWheel(name, true));
    }
    return parts;
}

std::vector<float> RemoteTemplateBuilder::HornLoop()
{
    // Whole periods of both tones in the second, so the end meets the start.
    constexpr double Low = 311, High = 370;
    std::vector<float> samples(HornSampleRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / HornSampleRate;
        double value = 0;
        for (double tone : {Low, High}) {
            const double phase = 2 * std::numbers::pi * tone * t;
            // A reed's buzz: the fundamental with its odd harmonics.
            value += std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
        }
        // The three sines of a tone reach at most 1 + 1/3 + 1/5 = 1.53, so two tones times 0.22
        // stay below 0.68 and need no clamp.
        samples[i] = static_cast<float>(value * 0.22);
    }
    return samples;
}

bool RemoteTemplateBuilder::WriteAll(const TuningCatalogue& catalogue, const std::filesystem::path& resources, std::string& error)
{
    // Shared by the JSON and the WAV, so it opens files in binary mode to keep the bytes
    // unchanged. The callers below stop at the first failure, and files written before it stay on
    // disk.
    const auto write = [&error](const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) error = file.string() + ": can't be written";
        return static_cast<bool>(out);
    };
    for (const auto& [path, part] : LowDetailParts(catalogue)) {
        if (!write(resources / (path + ".json"), part.ToJson().dump() + '\n')) return false;
    }
    if (!write(resources / (std::string(MinimapIconPath) + ".json"), MinimapIcon().ToJson().dump() + '\n')) return false;
    const std::vector<uint8_t> wav = TruckSounds::Wav(HornLoop());
    return write(resources / (std::string(HornClip) + ".wav"), std::string(wav.begin(), wav.end()));
}
