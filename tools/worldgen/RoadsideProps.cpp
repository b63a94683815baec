/*
 * Builds roadside scenery as trees of ContentObject carrying JSON components, and computes the
 * thunder samples. The placing functions hang a subtree under an object the caller owns, while
 * components point at their targets by scene path text, so child names and path strings have to
 * agree. Small helpers turn keys into tracks, tracks into clips and clips into the AnimationPlayer
 * of the officer and the birds. AddLightning edits a scene document instead and names the thunder
 * files that WriteAll writes beside the birds' template; ThunderVariants and BirdsTemplate keep
 * both sides in step. No state is kept between calls.
 */
#include "tools/worldgen/RoadsideProps.h"

#include "tools/worldgen/MapPieces.h"
#include "tools/worldgen/TruckSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

using P = MapPieces;

constexpr double Pi = 3.14159265358979323846;
constexpr Rgb Uniform{0.12, 0.16, 0.32};
constexpr Rgb Skin{0.86, 0.68, 0.55};
constexpr Rgb Vest{0.85, 0.9, 0.2};
constexpr Rgb HaloColor{1, 0.85, 0.5};
constexpr Rgb BeaconBlue{0.2, 0.4, 1};

OrderedJson Key(double time, Vec3 value) { return OrderedJson{{"time", time}, {"value", Triple(value)}}; }

OrderedJson Track(const std::string& path, const char* property, std::vector<OrderedJson> keys)
{
    // The keys go out in the order given, so callers list them by rising time.
    OrderedJson list = OrderedJson::array();
    for (OrderedJson& key : keys) list.push_back(std::move(key));
    return OrderedJson{{"path", path}, {"property", property}, {"keys", std::move(list)}};
}

OrderedJson Clip(const char* name, double length, bool loop, std::vector<OrderedJson> tracks)
{
    OrderedJson list = OrderedJson::array();
    for (OrderedJson& track : tracks) list.push_back(std::move(track));
    return OrderedJson{{"name", name}, {"length", length}, {"loop", loop}, {"tracks", std::move(list)}};
}

// A swing about x from -angle to angle and back, in `length` seconds.
OrderedJson Swing(const std::string& path, double angle, double length, bool inPhase)
{
    // With angle 25 and length 1 the in-phase swing has 25 at 0 s, -25 at 0.5 s and 25 at 1 s; the
    // other starts at -25. Two limbs given opposite flags therefore stay half a cycle apart.
    const double a = inPhase ? angle : -angle;
    return Track(path, "LocalRotation", {Key(0, {a, 0, 0}), Key(length / 2, {-a, 0, 0}), Key(length, {a, 0, 0})});
}

OrderedJson Glowing(const char* primitive, Rgb color)
{
    OrderedJson renderer = Components::Mesh(primitive, color, false);
    // The emission repeats the surface colour, so the piece shows its own colour without a light
    // on it.
    renderer["materials"][0]["emission"] = OrderedJson::array({color.r, color.g, color.b});
    return renderer;
}

// A limb or trunk: a body whose pivot is its joint, its box hanging below (or standing above) it.
ContentObject& Part(ContentObject& policeman, const std::string& name, Vec3 pivot, Vec3 size, double offsetY, Rgb color,
                    double mass)
{
    // The pivot and the mass sit on the part, the size only on its child "Shape". Things hung on
    // the part later, such as the vest, are thus not stretched by the box's scale. The part is
    // returned, not the shape, so that the caller's joint lands on the object with the body.
    ContentObject& part = policeman.Child(name).At(pivot).With(Components::Body(mass, true));
    part.Child("Shape").At({0, offsetY, 0}).Scaled(size).With(Components::Box(color)).With(Components::BoxCollider());
    return part;
}

// Ties the part it is added to to the body at the path `connected`. The twist axis is y, the
// length of a limb, and the swing axis is x, the one the animation turns limbs about.
OrderedJson Joint(const std::string& connected, Vec3 anchor, double swing)
{
    OrderedJson joint;
    joint["type"] = "SwingTwistJoint";
    joint["connectedBody"] = Components::Ref(connected);
    joint["anchor"] = Triple(anchor);
    joint["axis"] = Triple({0, 1, 0});
    joint["swingAxis"] = Triple({1, 0, 0});
    joint["lowTwistLimit"] = -20;
    joint["highTwistLimit"] = 20;
    joint["swing1Limit"] = swing;
    // The second swing is capped at 60 degrees: an arm's 80 gives 80 and 60, the neck's 40 gives
    // 40 and 40.
    joint["swing2Limit"] = std::min(swing, 60.0);
    return joint;
}

OrderedJson OfficerAnimation()
{
    // Track paths start below the object that holds the player, the Walker, so this prefix must
    // stay the name of the ragdoll's root in Policeman.
    const std::string b = "policeman/";
    OrderedJson animation;
    animation["type"] = "AnimationPlayer";
    animation["playAutomatically"] = false;
    // The clips below loop, and their moving tracks end on the value they began with, so the pose
    // doesn't jump at the seam. Tracks with a single zero key put a limb back at rest after a clip
    // that swung or raised it.
    animation["clips"] = OrderedJson::array({
        // Standing: a slow breath.
        Clip("anim_stop", 3, true,
             {Track(b + "Chest", "LocalPosition", {Key(0, {0, 0.95, 0}), Key(1.5, {0, 0.97, 0}), Key(3, {0, 0.95, 0})}),
              Track(b + "LegLeft", "LocalRotation", {Key(0, {0, 0, 0})}), Track(b + "LegRight", "LocalRotation", {Key(0, {0, 0, 0})}),
              Track(b + "ArmRight", "LocalRotation", {Key(0, {0, 0, 0})})}),
        // Walking: legs and arms swinging in turn.
        Clip("Take 001", 1, true,
             {Swing(b + "LegLeft", 25, 1, true), Swing(b + "LegRight", 25, 1, false), Swing(b + "ArmLeft", 20, 1, false),
              Swing(b + "ArmRight", 20, 1, true)}),
        // Checking: the right arm up to the cab window, a nod now and then.
        Clip("checking", 2, true,
             {Track(b + "ArmRight", "LocalRotation", {Key(0, {-100, 0, 0}), Key(1, {-110, 0, 0}), Key(2, {-100, 0, 0})}),
              Track(b + "Cap", "LocalRotation", {Key(0, {0, 0, 0}), Key(1, {15, 0, 0}), Key(2, {0, 0, 0})}),
              Track(b + "LegLeft", "LocalRotation", {Key(0, {0, 0, 0})}), Track(b + "LegRight", "LocalRotation", {Key(0, {0, 0, 0})}),
              Track(b + "ArmLeft", "LocalRotation", {Key(0, {0, 0, 0})})}),
    });
    return animation;
}

// Puts the object and its whole subtree on one layer. It reaches only the children present at the
// time, so it has to run after the last of them is added.
void SetLayer(ContentObject& object, int layer)
{
    object.Layer(layer);
    for (const auto& child : object.Children()) SetLayer(*child, layer);
}

bool WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error)
{
    // A folder that can't be made needs no check of its own: the file then fails to open, the
    // stream goes bad, and the test after the write reports it.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) error = file.string() + ": can't be written";
    return static_cast<bool>(out);
}

OrderedJson* FindRoot(OrderedJson& scene, const std::string& name)
{
    // The key is tested before it is read because indexing a non-const document would insert a
    // missing "objects".
    if (!scene.contains("objects") || !scene["objects"].is_array()) return nullptr;
    // The first root with the name wins. The pointer leads into the scene itself, so edits through
    // it change the document, and it holds only while the list of roots isn't altered.
    for (OrderedJson& root : scene["objects"]) {
        if (root.is_object() && root.value("name", "") == name) return &root;
    }
    return nullptr;
}

} // namespace

ContentObject& RoadsideProps::Policeman(ContentObject& parent, const std::string& parentPath, Vec3 at, Vec2 zoneCentre,
                                        Vec3 zoneSize)
{
    // These paths are plain text, put together before the objects exist. Renaming a child below
    // means changing the matching path here too.
    const std::string path = parentPath + "/Policeman";
    const std::string walker = path + "/Walker";
    const std::string body = walker + "/policeman";
    OrderedJson police;
    police["type"] = "Police";
    // Both links name the Walker, since it carries the AnimationPlayer as well as the SplineMover.
    police["anim"] = Components::Ref(walker);
    police["path_follow"] = Components::Ref(walker);
    police["last_point"] = Components::Ref(path + "/Path/End");
    police["policeman"] = Components::Ref(body);
    ContentObject& officer = parent.Child("Policeman").At(at).With(std::move(police));

    // The street round him: a truck or trailer in it that hits him has hit the police. It stays
    // where he stood while he walks.
    P::Trigger(officer, "PoliceZone", "police_trigger", zoneCentre, zoneSize, 0);

    // His walk: from where he stands to the point the truck's stop moves to its check point.
    ContentObject& route = officer.Child("Path").With(OrderedJson{{"type", "SplinePath"}, {"linear", true}});
    // Start gets no offset and so lies at the officer's own origin. End uses the zone's centre,
    // which is also relative to him. At 2.2 m/s a route of 6.6 m takes 3 s.
    route.Child("Start");
    route.Child("End").At(Vec3::On(zoneCentre));

    OrderedJson mover;
    mover["type"] = "SplineMover";
    mover["path"] = Components::Ref(path + "/Path");
    mover["speed"] = WalkSpeed;
    mover["orientToPath"] = true;
    ContentObject& walking = officer.Child("Walker").With(std::move(mover)).With(OfficerAnimation());

    // The ragdoll: kinematic bodies the animation moves, joined at the hips, neck and shoulders.
    ContentObject& ragdoll = walking.Child("policeman");
    // The pivots fit the box sizes: the chest stands from 0.95 to 1.5 m, where the cap's pivot is,
    // and a leg hangs from its hip at 0.95 down to 0.02 m. The vest is 2 cm wider and deeper than
    // the chest, so it shows on the outside, and it has no collider.
    Part(ragdoll, "Chest", {0, 0.95, 0}, {0.44, 0.55, 0.26}, 0.275, Uniform, 35)
        .Child("Vest").At({0, 0.35, 0}).Scaled({0.46, 0.25, 0.28}).With(Components::Box(Vest));
    Part(ragdoll, "Cap", {0, 1.5, 0}, {0.22, 0.24, 0.22}, 0.14, Skin, 5)
        .With(Joint(body + "/Chest", {0, 0, 0}, 40));
    Part(ragdoll, "LegLeft", {-0.11, 0.95, 0}, {0.17, 0.92, 0.2}, -0.47, Uniform, 10)
        .With(Joint(body + "/Chest", {0, 0, 0}, 70));
    Part(ragdoll, "LegRight", {0.11, 0.95, 0}, {0.17, 0.92, 0.2}, -0.47, Uniform, 10)
        .With(Joint(body + "/Chest", {0, 0, 0}, 70));
    Part(ragdoll, "ArmLeft", {-0.29, 1.45, 0}, {0.12, 0.62, 0.14}, -0.31, Uniform, 4)
        .With(Joint(body + "/Chest", {0, 0, 0}, 80));
    Part(ragdoll, "ArmRight", {0.29, 1.45, 0}, {0.12, 0.62, 0.14}, -0.31, Uniform, 4)
        .With(Joint(body + "/Chest", {0, 0, 0}, 80));
    // Only the ragdoll changes layer; the zone and the path hang under the officer, outside this
    // subtree.
    SetLayer(ragdoll, PoliceLayer);
    return officer;
}

void RoadsideProps::LightStreetLamp(ContentObject& lamp, double height)
{
    // The halo starts hidden and hangs 0.6 m below the given height, at 5.4 m for a 6 m lamp.
    lamp.Child("Halo").Inactive().At({0, height - 0.6, 0}).Scaled({0.6, 0.3, 0.6}).With(Glowing("Sphere", HaloColor));
    OrderedJson light;
    light["type"] = "StreetLight";
    // The link begins with the lamp's own name, not a full scene path, so the lamp must have its
    // final name before this call.
    light["halos"] = OrderedJson::array({Components::Ref(lamp.Name() + "/Halo")});
    lamp.With(std::move(light));
}

ContentObject& RoadsideProps::Beacon(ContentObject& parent, const std::string& parentPath, Vec2 at, double roofHeight)
{
    const std::string path = parentPath + "/PoliceCarBeacon";
    OrderedJson beacon;
    beacon["type"] = "BeaconLight";
    beacon["projector"] = Components::Ref(path + "/reflektor/Projector");
    ContentObject& object = parent.Child("PoliceCarBeacon").At(Vec3::On(at, roofHeight)).With(std::move(beacon));
    object.Child("Dome").At({0, 0.12, 0}).Scaled({0.3, 0.12, 0.3}).With(Glowing("Cylinder", BeaconBlue));
    // Mirror and projector share this parent and so turn as one; the dome is its sibling and stays
    // still. The beacon's link to the projector runs through this name.
    ContentObject& reflector = object.Child("reflektor").At({0, 0.12, 0});
    reflector.Child("Mirror").At({0, 0, 0.1}).Scaled({0.2, 0.18, 0.04}).With(Glowing("Box", {0.6, 0.75, 1}));
    OrderedJson projector;
    projector["type"] = "Projector";
    projector["fieldOfView"] = 30;
    projector["farClipPlane"] = 25;
    projector["color"] = OrderedJson::array({BeaconBlue.r, BeaconBlue.g, BeaconBlue.b, 1});
    projector["intensity"] = 1.5;
    // Out over the street and down onto it, turning with the mirror.
    reflector.Child("Projector").Rotated({25, 0, 0}).With(std::move(projector));
    SetLayer(object, P::StreetObjectLayer);
    return object;
}

ContentObject& RoadsideProps::ParkBirds(ContentObject& parent, Vec2 at)
{
    OrderedJson birds;
    birds["type"] = "BirdsBehaviour";
    // The same constant names the file WriteAll writes, there with ".json" added.
    birds["birdsTemplate"] = OrderedJson{{"asset", BirdsTemplate}};
    return parent.Child("ParkBirds").At(Vec3::On(at, 2)).With(std::move(birds));
}

ContentObject RoadsideProps::Birds()
{
    ContentObject flock("Birds");
    std::vector<OrderedJson> tracks;
    constexpr int Count = 6;
    for (int k = 0; k < Count; ++k) {
        const std::string name = "Bird" + std::to_string(k);
        // Six birds stand 60 degrees apart on a circle of 1.5 m radius.
        const double angle = 2 * Pi * k / Count;
        const Vec3 start{std::cos(angle) * 1.5, 0, std::sin(angle) * 1.5};
        ContentObject& bird = flock.Child(name).At(start);
        bird.Child("Wings").Scaled({0.5, 0.05, 0.18}).With(Components::Box({0.15, 0.15, 0.17}, false));
        bird.Child("Body").Scaled({0.12, 0.1, 0.25}).With(Components::Box({0.2, 0.18, 0.16}, false));
        // Up and away, each on its own slant, spread out over the flight.
        const Vec3 away{std::cos(angle + 0.6) * 40, 30.0 + 4 * k, std::sin(angle + 0.6) * 40 + 25};
        // The first leg covers 30% of the way out in 35% of the time, and stays low. Bird 0 starts
        // at (1.5, 0, 0), is near (11.4, 8, 14.3) after 2.8 s and ends near (33, 30, 47.6).
        const Vec3 middle{start.x + away.x * 0.3, 8.0 + k, start.z + away.z * 0.3};
        tracks.push_back(Track(name, "LocalPosition", {Key(0, start), Key(FlightSeconds * 0.35, middle), Key(FlightSeconds, away)}));
        tracks.push_back(Track(name + "/Wings", "LocalScale",
                               {Key(0, {0.5, 0.05, 0.18}), Key(0.15, {0.2, 0.05, 0.18}), Key(0.3, {0.5, 0.05, 0.18})}));
    }
    OrderedJson animation;
    animation["type"] = "AnimationPlayer";
    animation["clips"] = OrderedJson::array({Clip("fly", FlightSeconds, false, std::move(tracks))});
    flock.With(std::move(animation));
    // Runs last, when the birds and their boxes are all in the tree.
    SetLayer(flock, P::StreetObjectLayer);
    return flock;
}

std::vector<float> RoadsideProps::Thunder(int variant)
{
    // A crack near the start, then a low rumble rolling on and dying away; each variant a little
    // nearer or farther.
    const double seconds = 4.0 + variant;
    // Variant 0 lasts 4 s and cracks at 0.05 s; variant 2 lasts 6 s and cracks at 0.35 s, more
    // softly.
    const double crackAt = 0.05 + 0.15 * variant;
    // A fixed seed per variant gives the same samples on each run, while the variants differ from
    // one another.
    uint32_t state = 0x7d0c3a11u + static_cast<uint32_t>(variant) * 7919u;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, divided by 2^24, give 0 up to just under 1, stretched here to -1 up to
        // just under 1. The unsigned state wraps round by design.
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2 - 1;
    };
    std::vector<float> samples(static_cast<size_t>(seconds * TruckSounds::SampleRate));
    double low = 0, lower = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / TruckSounds::SampleRate;
        const double white = noise();
        // Two smoothing filters in a row: `low` follows the white noise slowly and `lower` follows
        // `low` more slowly still, which leaves the deep part. Both carry over from sample to
        // sample, so the loop must run in order.
        low += (white - low) * 0.05;
        lower += (low - lower) * 0.03;
        // Silent until crackAt, then at full strength and down to about 5% a quarter of a second
        // later. Variant 0 peaks at 0.7 of the noise, variant 2 at 0.4.
        const double crack = t < crackAt ? 0 : white * std::exp(-(t - crackAt) * 12.0) * (0.7 - 0.15 * variant);
        // Rises over the first 0.4 s, so the rumble doesn't start with a click, and fades to about
        // 4% by 4 s.
        const double swell = std::min(1.0, t / 0.4) * std::exp(-t * 0.8);
        const double roll = (low * 3 + lower * 8) * swell * (1 + 0.4 * std::sin(2 * Pi * 0.9 * t));
        // Crack and roll together can pass full scale, so the sum is clamped.
        samples[i] = static_cast<float>(std::clamp(crack + roll * 0.6, -1.0, 1.0));
    }
    return samples;
}

bool RoadsideProps::AddLightning(OrderedJson& scene, std::string& error)
{
    // A missing root ends the call before anything is added, leaving the scene as it was.
    OrderedJson* rain = FindRoot(scene, "Rain");
    if (!rain) {
        error = "the gameplay scene has no root \"Rain\" for the lightning";
        return false;
    }
    OrderedJson clips = OrderedJson::array();
    // These names must match the .wav files of WriteAll, which counts to the same ThunderVariants.
    for (int k = 0; k < ThunderVariants; ++k) clips.push_back(OrderedJson{{"asset", "Sounds/thunder_" + std::to_string(k)}});
    OrderedJson lightning;
    lightning["type"] = "Lightning";
    // The link holds only while the object below is "Lightning" under "Rain" and its child is
    // "Flash".
    lightning["lightning"] = Components::Ref("Rain/Lightning/Flash");
    lightning["Thunder"] = std::move(clips);
    OrderedJson source{{"type", "AudioSource"}, {"playOnAwake", false}, {"volume", 0.9}};
    // The rain points down: the flash lights the world from above.
    OrderedJson flash{{"name", "Flash"},
                      {"active", false},
                      {"components", OrderedJson::array({OrderedJson{{"type", "Light"}, {"color", OrderedJson::array({0.85, 0.9, 1, 1})}, {"intensity", 2.5}}})}};
    OrderedJson object{{"name", "Lightning"}, {"components", OrderedJson::array({std::move(lightning), std::move(source)})},
                       {"children", OrderedJson::array({std::move(flash)})}};
    (*rain)["children"].push_back(std::move(object));
    return true;
}

// Stops at the first file that fails, with the reason in `error`; files written before it stay on
// disk.
bool RoadsideProps::WriteAll(const std::filesystem::path& resources, std::string& error)
{
    {
        const std::filesystem::path file = resources / (std::string(BirdsTemplate) + ".json");
        const std::string text = Birds().ToJson().dump() + "\n";
        if (!WriteFile(file, std::vector<uint8_t>(text.begin(), text.end()), error)) return false;
    }
    for (int k = 0; k < ThunderVariants; ++k) {
        if (!WriteFile(resources / "Sounds" / ("thunder_" + std::to_string(k) + ".wav"), TruckSounds::Wav(Thunder(k)), error)) return false;
    }
    return true;
}
