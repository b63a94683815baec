/*
 * Builds the wiper and mirror parts of a truck as content objects and JSON, and makes the sound
 * and picture they name in code instead of loading them. AddWipers hangs the pieces under the
 * root, then fills the "Wipers" component with references to them by path. AddMirrorSurfaces works
 * on mirror objects that must already exist. RainSound and MirrorPicture are used twice, as asset
 * names in the JSON and as file paths in WriteAll, so the names resolve only when both sides use
 * the same constant.
 */
#include "tools/worldgen/WiperPieces.h"

#include "tools/worldgen/SoundNoise.h"
#include "tools/worldgen/TruckSounds.h"

#include <stb_image_write.h>

#include <cmath>
#include <fstream>

namespace {

constexpr Rgb ArmColor{0.08, 0.08, 0.09};
constexpr Rgb WipedGlass{0.62, 0.72, 0.8};
// Sizes both the blade and the wiped strip in MaskingTemplate, so a change here keeps the two
// equally long.
constexpr double ArmLength = 0.9;
// Used for the arm's built pose and for the clip's first and last key, so the sweep starts from
// where the arm already stands.
constexpr double RestAngle = 80;   // degrees about the windscreen's normal: lying along its foot
constexpr double SweptAngle = -10; // standing nearly upright
constexpr double RainSeconds = 2.0;
constexpr int MirrorWidth = 32;
constexpr int MirrorHeight = 64;

OrderedJson Asset(const std::string& path) { return {{"asset", path}}; }

OrderedJson Key(double time, double angle)
{
    return {{"time", time}, {"value", OrderedJson::array({0, 0, angle})}};
}

// Three keys: 80 degrees at 0 s, -10 at 0.7 s and 80 again at 1.4 s. The last key equals the
// first, so the loop has no jump.
OrderedJson SweepClip()
{
    OrderedJson track;
    track["path"] = "";
    track["property"] = "LocalRotation";
    track["keys"] = OrderedJson::array({Key(0, RestAngle), Key(WiperPieces::SweepSeconds / 2, SweptAngle),
                                        Key(WiperPieces::SweepSeconds, RestAngle)});
    OrderedJson clip;
    clip["name"] = "wiper";
    clip["length"] = WiperPieces::SweepSeconds;
    clip["loop"] = true;
    clip["tracks"] = OrderedJson::array({std::move(track)});
    return clip;
}

// Rate times lifetime gives the particles alive at once: 30 * 1.5 = 45 for the drips, 12 * 0.4 =
// about 5 for a splash. Emission doesn't start on awake, so something has to play the emitter.
OrderedJson RainEmitter(double rate, double size, double speed, double lifetime, double alpha)
{
    OrderedJson emitter;
    emitter["type"] = "ParticleEmitter";
    emitter["playOnAwake"] = false;
    emitter["emissionRate"] = rate;
    emitter["startSize"] = size;
    emitter["startSpeed"] = speed;
    emitter["startLifetime"] = lifetime;
    emitter["startColor"] = OrderedJson::array({0.75, 0.82, 0.9, alpha});
    emitter["coneAngle"] = 40;
    emitter["gravity"] = 0.4;
    emitter["material"] = {{"color", OrderedJson::array({0.75, 0.82, 0.9})}};
    return emitter;
}

OrderedJson RainAudio()
{
    OrderedJson sound;
    sound["type"] = "AudioSource";
    sound["clip"] = Asset(WiperPieces::RainSound);
    sound["loop"] = true;
    sound["playOnAwake"] = false;
    sound["volume"] = 0.6;
    return sound;
}

// Empty input counts as a failure, which is how a picture that couldn't be encoded gets reported.
// The error text is set only on failure.
bool WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    // A folder that can't be made needs no check of its own, because the stream then fails to open
    // and the test below catches it.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (bytes.empty() || !out) error = file.string() + ": can't be written";
    return !bytes.empty() && static_cast<bool>(out);
}

} // namespace

void WiperPieces::AddWipers(ContentObject& root, const std::string& rootName, double cabY, double cabZ)
{
    // References are spelt as paths from the root, so rootName and the child names below must
    // match what is built, or the component points at nothing.
    const std::string base = rootName + "/Wipers/";
    // Just ahead of the glass, along its foot.
    ContentObject& wipers = root.Child("Wipers").At({0, cabY - 0.15, cabZ + 1.19});
    OrderedJson arms = OrderedJson::array();
    // Left comes first, so index 0 of the component's "wipers" is WiperL.
    for (double side : {-1.0, 1.0}) {
        const std::string name = side < 0 ? "WiperL" : "WiperR";
        // The arm object is the pivot and the blade sits half its length up, so turning the arm
        // swings the blade about its lower end. At 80 degrees the tip is 0.9 * cos 80 = 0.16 m
        // above the pivot, at -10 degrees 0.89 m.
        ContentObject& arm = wipers.Child(name).At({side * 0.55, 0, 0}).Rotated({0, 0, RestAngle});
        arm.Child("Blade").At({0, ArmLength / 2, 0}).Scaled({0.03, ArmLength, 0.02}).With(Components::Box(ArmColor, false));
        arms.push_back(Components::Ref(base + name));
    }
    // On the inside of the glass, where the cab view sees them.
    wipers.Child("RainDrips").At({0, 0.7, -0.06}).Rotated({90, 0, 0}).With(RainEmitter(30, 0.03, 0.1, 1.5, 0.6));
    // The parent stands at cabZ + 1.19 and the glass at cabZ + 1.16, so a z of -0.06 lands 3 cm
    // behind the glass.
    wipers.Child("Splashes_A").At({-0.5, 0.9, -0.06}).Rotated({90, 0, 0}).With(RainEmitter(12, 0.06, 0.4, 0.4, 0.5));
    wipers.Child("Splashes_B").At({0.5, 0.5, -0.06}).Rotated({90, 0, 0}).With(RainEmitter(12, 0.06, 0.4, 0.4, 0.5));
    wipers.Child("RainOnGlass").At({0, 0.6, -0.3}).With(RainAudio());

    OrderedJson& component = root.Component("Wipers");
    component["wipers"] = std::move(arms);
    component["wiperAnimation"] = SweepClip();
    component["rainAudio"] = Components::Ref(base + "RainOnGlass");
    component["rainDrips"] = Components::Ref(base + "RainDrips");
    component["spashes_A"] = Components::Ref(base + "Splashes_A");
    component["spashes_B"] = Components::Ref(base + "Splashes_B");
}

// Looks only at direct children, and does nothing when neither mirror is among them.
void WiperPieces::AddMirrorSurfaces(ContentObject& lights)
{
    for (const auto& child : lights.Children()) {
        if (child->Name() != "MirrorL" && child->Name() != "MirrorR") continue;
        // Facing back along the truck, toward the driver.
        OrderedJson surface = Components::Mesh("Quad", {1, 1, 1}, false);
        surface["materials"][0]["shader"] = "Unlit/Texture";
        surface["materials"][0]["mainTexture"] = Asset(MirrorPicture);
        child->Yawed(180).Scaled({0.3, 0.45, 1}).With(std::move(surface));
        child->Component("Mirror")["exterior"] = Asset(MirrorPicture);
    }
}

// The strip has the blade's length and offset but is 0.14 wide against 0.03, so it lines up with
// the blade when placed at an arm's pivot.
OrderedJson WiperPieces::MaskingTemplate()
{
    ContentObject masking("WiperMasking");
    // A strip of clear glass along the blade, a hair in front of the windscreen.
    masking.Child("Area").At({0, ArmLength / 2, -0.015}).Scaled({0.14, ArmLength, 0.005}).With(Components::Box(WipedGlass, false));
    return masking.ToJson();
}

std::vector<float> WiperPieces::RainOnGlass()
{
    // A soft hiss with drops ticking on the glass; no envelope, so the loop joins without a step.
    const int count = static_cast<int>(RainSeconds * TruckSounds::SampleRate);
    std::vector<float> samples(static_cast<size_t>(count));
    SoundNoise noise(0x5241494e);
    double low = 0;
    for (int i = 0; i < count; ++i) {
        // A one-step low-pass: each sample moves a quarter of the way to the new noise value,
        // which takes the harshness off the hiss.
        low += (noise.Next() - low) * 0.25;
        samples[static_cast<size_t>(i)] = static_cast<float>(low * 0.35);
    }
    // A second source picks each drop's place and loudness, while the tick itself is made from the
    // first.
    SoundNoise drops(0x44524f50);
    for (int d = 0; d < 60; ++d) {
        // Noise from -1 to 1 is mapped to 0 to 1. Stopping 400 short of the end keeps the whole
        // tick inside the buffer, since the last index written is start + 399.
        const int start = static_cast<int>((drops.Next() * 0.5 + 0.5) * (count - 400));
        const double loudness = 0.2 + 0.2 * (drops.Next() * 0.5 + 0.5);
        for (int t = 0; t < 400; ++t) {
            // Down to 37% after 60 samples and about 0.1% at the last, so a tick ends without a
            // click.
            const double decay = std::exp(-t / 60.0);
            samples[static_cast<size_t>(start + t)] += static_cast<float>(noise.Next() * loudness * decay);
        }
    }
    // Ticks may overlap: two at 0.4 over a hiss of 0.35 reach 1.15, so the sum has to be clamped.
    for (float& sample : samples) sample = std::fmax(-1.0f, std::fmin(1.0f, sample));
    return samples;
}

std::vector<std::uint8_t> WiperPieces::MirrorPng()
{
    // A plain silvery sky-grey, a little lighter at the top.
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(MirrorWidth * MirrorHeight * 4));
    for (int y = 0; y < MirrorHeight; ++y) {
        // Integer steps from 190 in the top row to 190 - 49 = 141 in the bottom one. The largest
        // channel is 190 + 20 = 210, so none wraps past 255.
        const auto shade = static_cast<std::uint8_t>(190 - 50 * y / MirrorHeight);
        for (int x = 0; x < MirrorWidth; ++x) {
            for (std::uint8_t channel : {shade, static_cast<std::uint8_t>(shade + 8), static_cast<std::uint8_t>(shade + 20)})
                pixels.push_back(channel);
            pixels.push_back(255);
        }
    }
    std::vector<std::uint8_t> png;
    // The encoder takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through the context argument. It appends, so output arriving in several chunks is
    // kept in order.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* from = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), from, from + size);
    };
    if (!stbi_write_png_to_func(append, &png, MirrorWidth, MirrorHeight, 4, pixels.data(), MirrorWidth * 4)) return {};
    return png;
}

// Stops at the first file that fails, with the error naming it; files written before it stay on
// disk. The path constants carry no extension, so it is added here.
bool WiperPieces::WriteAll(const std::filesystem::path& resources, std::string& error)
{
    const std::string masking = MaskingTemplate().dump() + "\n";
    return WriteBytes(resources / (std::string(MaskingPath) + ".json"), std::vector<std::uint8_t>(masking.begin(), masking.end()), error) &&
           WriteBytes(resources / (std::string(RainSound) + ".wav"), TruckSounds::Wav(RainOnGlass()), error) &&
           WriteBytes(resources / (std::string(MirrorPicture) + ".png"), MirrorPng(), error);
}
