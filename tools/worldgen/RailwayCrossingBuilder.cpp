/*
 * Places one railway crossing in the map tree and synthesises its two sound loops. Add first fills
 * the crossing's component, whose links are path strings, and then creates the objects those paths
 * name, so a child renamed in one place must be renamed in the other. Two frames are in play: the
 * crossing's origin stands on the track beside the road, and its Road child is shifted back onto
 * the road's centre line. WriteSounds stores Bell and TrainRumble under the clip names that the
 * bell's and the train's audio sources use.
 */
#include "tools/worldgen/RailwayCrossingBuilder.h"

#include "tools/worldgen/BarrierGate.h"
#include "tools/worldgen/MapPieces.h"
#include "tools/worldgen/SoundNoise.h"
#include "tools/worldgen/TrafficRouteSigns.h"
#include "tools/worldgen/TruckSounds.h"

#include <algorithm>
#include <cmath>

namespace {

using P = MapPieces;
constexpr double Pi = 3.14159265358979323846;
constexpr const char* CrossingPath = "Map/CaleFerata";

// A looping, positional source that stays silent until something starts it. The clip name has no
// extension; WriteSounds adds ".wav" to the same constant.
OrderedJson Sound(const char* clip, double minDistance)
{
    OrderedJson sound;
    sound["type"] = "AudioSource";
    sound["clip"] = {{"asset", clip}};
    sound["loop"] = true;
    sound["playOnAwake"] = false;
    sound["spatialBlend"] = 1.0;
    sound["minDistance"] = minDistance;
    return sound;
}

// A red lamp on a short post by the road that shows its glow while lit.
void AddWarningLamp(ContentObject& road, const std::string& name, Vec2 at)
{
    ContentObject& lamp = road.Child(name).At(Vec3::On(at));
    lamp.Child("Post").Layer(P::StreetObjectLayer).At({0, 1.5, 0}).Scaled({0.15, 1.5, 0.15}).With(Components::Mesh("Cylinder", P::Palette::steel));
    lamp.Child("Lens").Layer(P::StreetObjectLayer).At({0, 3.1, 0}).Scaled({0.35, 0.35, 0.35}).With(Components::Box({0.25, 0.05, 0.05}, false));
    OrderedJson glow = Components::Box({1, 0.1, 0.05}, false);
    glow["materials"][0]["emission"] = OrderedJson::array({1, 0.1, 0.05});
    // Slightly larger than the lens (0.42 against 0.35), so it covers the lens once switched on.
    // It starts inactive; halo_0 and halo_1 in Add point at this child.
    lamp.Child("Halo").Inactive().Layer(P::StreetObjectLayer).At({0, 3.1, 0}).Scaled({0.42, 0.42, 0.42}).With(std::move(glow));
}

// Wagons one behind the other along x, their colliders tagged for the crossing's trigger.
void AddTrain(ContentObject& crossing, double centreX)
{
    using B = RailwayCrossingBuilder;
    ContentObject& train = crossing.Child("Train").At({centreX, 0, 0}).With(Components::Body(80000, true)).With(Sound(B::TrainClip, 25));
    for (int n = 0; n < B::Wagons; ++n) {
        // Wagon 0 leads. With a train of 44 and wagons of 14 the centres fall at 15, 0 and -15, so
        // the front is at 22 and the tail at -22 from the train's origin.
        const double x = B::TrainLength / 2 - B::WagonLength / 2 - n * (B::WagonLength + B::WagonGap);
        const Rgb colour = n == 0 ? Rgb{0.7, 0.15, 0.1} : Rgb{0.25, 0.3, 0.35};
        train.Child("Wagon" + std::to_string(n))
            .Tag("train")
            .Layer(P::BuildingLayer)
            .At({x, 2.3, 0})
            .Scaled({B::WagonLength, 3.6, 3})
            .With(Components::Box(colour))
            .With(Components::BoxCollider());
    }
}

} // namespace

ContentObject& RailwayCrossingBuilder::Add(ContentObject& root, Vec2 at, Vec2 direction, double roadWidth)
{
    // Local frames: z along the road, x along the track (the road's right); the train runs toward +x.
    const double half = roadWidth / 2;
    // For a road 12 wide this is 6 + 44 + 2 = 52. The trigger's near face is then at 50, and a
    // train of 44 with its front there has its tail at 6, the road's edge.
    const double triggerX = half + TrainLength + TriggerDepth / 2; // from the road's centre line
    const std::string crossingPath = CrossingPath;
    const std::string roadPath = crossingPath + "/Road";

    OrderedJson railway;
    railway["type"] = "CaleFerata";
    railway["bell"] = Components::Ref(roadPath + "/Bell");
    railway["train_sound"] = Components::Ref(crossingPath + "/Train");
    railway["dont_cross0"] = Components::Ref(crossingPath + "/dont_cross0");
    railway["dont_cross1"] = Components::Ref(crossingPath + "/dont_cross1");
    railway["bariera0"] = Components::Ref(roadPath + "/Barrier0");
    railway["bariera1"] = Components::Ref(roadPath + "/Barrier1");
    railway["train"] = Components::Ref(crossingPath + "/Train");
    railway["target_train_pos"] = Components::Ref(crossingPath + "/target_train_pos");
    railway["halo_0"] = Components::Ref(roadPath + "/WarningLamp0/Halo");
    railway["halo_1"] = Components::Ref(roadPath + "/WarningLamp1/Halo");
    OrderedJson trigger = Components::BoxCollider(true);
    trigger["size"] = OrderedJson::array({TriggerDepth, 6, 10});
    ContentObject& crossing = root.Child("CaleFerata")
                                  .At(Vec3::On(at + direction.Right() * triggerX))
                                  .Yawed(direction.Yaw())
                                  .With(std::move(trigger))
                                  .With(std::move(railway));

    // Traffic keeps right: coming up the road (toward +z) on the +x half, coming down it on the -x half.
    constexpr double StopLineZ = 12, BarrierZ = 8, ZoneZ = 40;
    // These two hang from the crossing, not from Road, so the road's centre is at x = -triggerX.
    // With half = 6 the zone is 5.5 wide around 3 from that centre, which leaves 0.25 free on both
    // sides of the lane.
    P::Trigger(crossing, "dont_cross0", "Untagged", {-triggerX + half / 2, -StopLineZ}, {half - 0.5, 4, 2}, 0);
    P::Trigger(crossing, "dont_cross1", "Untagged", {-triggerX - half / 2, StopLineZ}, {half - 0.5, 4, 2}, 0);
    // With half = 6 the train's centre starts at -200 here, or -148 from the road's centre, and
    // its front at -126, which is 120 short of the road's edge.
    AddTrain(crossing, -triggerX - half - TrainStartGap - TrainLength / 2);
    // At the target the tail is at 44 - 22 = 22, well past the trigger's far face at 2.
    crossing.Child("target_train_pos").At({TriggerDepth / 2 + TrainLength / 2 + 20, 0, 0});

    ContentObject& road = crossing.Child("Road").At({-triggerX, 0, 0});
    P::Trigger(road, "caleferata", "caleferata", {0, -ZoneZ}, {roadWidth, 4, 4}, 0);
    P::Trigger(road, "caleferata", "caleferata", {0, ZoneZ}, {roadWidth, 4, 4}, 0);
    BarrierGate::Add(road, roadPath + "/Barrier0", "Barrier0", {0, 0, -BarrierZ}, 0, half + 1, half + 1);
    BarrierGate::Add(road, roadPath + "/Barrier1", "Barrier1", {0, 0, BarrierZ}, 180, half + 1, half + 1);
    AddWarningLamp(road, "WarningLamp0", {half + 2.5, -BarrierZ - 1});
    AddWarningLamp(road, "WarningLamp1", {-half - 2.5, BarrierZ + 1});
    road.Child("Bell").At({half + 2.5, 3, -BarrierZ}).With(Sound(BellClip, 10));
    // The rails outreach the train at both ends: with half = 6 they run from -180 to 172, while
    // the tail starts at -170 and the front is at 118 at the target.
    const double railFrom = -(half + TrainStartGap + TrainLength + 10);
    const double railTo = triggerX + TriggerDepth / 2 + 2 * TrainLength + 30;
    for (double rail : {-0.75, 0.75}) {
        P::Patch(road, "Rail", {(railFrom + railTo) / 2, rail}, {railTo - railFrom, 0.2}, 0, P::Palette::rail, 0.04);
    }
    TrafficRouteSigns::AddLowSpeedZones(road, roadWidth);
    return crossing;
}

// A two-tone strike every half second, ringing out; the loop holds two strikes.
std::vector<float> RailwayCrossingBuilder::Bell()
{
    const int rate = TruckSounds::SampleRate;
    // One second of samples. The partials complete whole cycles in half a second (330, 660 and
    // 990), so a strike starts at zero phase, and the envelope has fallen to about 3% when the
    // next one comes.
    std::vector<float> samples(static_cast<size_t>(rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = std::fmod(static_cast<double>(i) / rate, 0.5);
        const double ring = std::sin(2 * Pi * 1320 * t) * 0.6 + std::sin(2 * Pi * 1980 * t) * 0.3 + std::sin(2 * Pi * 660 * t) * 0.2;
        samples[i] = static_cast<float>(ring * std::exp(-t * 7.0) * 0.7);
    }
    return samples;
}

// A low rumble with the clack of the wheels over the rail joints, twice a second.
std::vector<float> RailwayCrossingBuilder::TrainRumble()
{
    const int rate = TruckSounds::SampleRate;
    SoundNoise noise(0x51ee7e11u);
    std::vector<float> samples(static_cast<size_t>(rate * 2));
    double low = 0, lower = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double white = noise.Next();
        // Two low-pass steps in series: low moves 8% of the way to the noise, then lower moves 5%
        // of the way to the new low. Both carry over from sample to sample.
        low += (white - low) * 0.08;
        lower += (low - lower) * 0.05;
        const double beat = std::fmod(t, 0.5);
        // A beat has two bursts, at 0 and at 0.12 s. The comparison counts as 0 or 1; without it
        // the max would hold the second burst at full strength from the start of the beat.
        const double clack = (std::exp(-beat * 60.0) + std::exp(-std::max(0.0, beat - 0.12) * 60.0) * (beat > 0.12)) * white * 0.5;
        // The loop's ends fade into each other so that it joins without a step.
        const double edge = std::min(1.0, std::min(t, 2.0 - t) / 0.02);
        samples[i] = static_cast<float>(std::clamp((lower * 6 + low * 2 + clack) * 0.5 * edge, -1.0, 1.0));
    }
    return samples;
}

bool RailwayCrossingBuilder::WriteSounds(const std::filesystem::path& resources, std::string& error)
{
    // The && stops at the first failure, so the train's file isn't attempted when the bell's
    // fails.
    return TruckSounds::WriteWav(resources / (std::string(BellClip) + ".wav"), Bell(), error) &&
           TruckSounds::WriteWav(resources / (std::string(TrainClip) + ".wav"), TrainRumble(), error);
}
