/*
 * Builds the sound settings of trucks and trailers as JSON components that name their clips by
 * resource path. Trucks and trailers start from the same common set, to which a truck adds its
 * engine, gearbox, brake and ground sounds. The engine's start and stop sounds are separate child
 * objects, linked into the vehicle by path.
 */
#include "tools/worldgen/TruckSoundBuilder.h"

namespace {

// "skid" becomes the asset "Sounds/truck/skid".
OrderedJson Clip(const std::string& name) { return {{"asset", "Sounds/truck/" + name}}; }

// What trucks and trailers share: tyres, wind and crashes.
OrderedJson Common()
{
    // Returned by value, so TruckSounds can add keys without changing what trailers get; a key
    // added here reaches both.
    OrderedJson sounds;
    sounds["type"] = "SoundController";
    sounds["skid"] = Clip("skid");
    sounds["skidVolume"] = 0.8;
    sounds["crashHiSpeed"] = Clip("crash_high");
    sounds["crashLowSpeed"] = Clip("crash_low");
    sounds["scrapeNoise"] = Clip("scrape");
    sounds["scrapeNoiseVolume"] = 0.8;
    sounds["wind"] = Clip("wind");
    sounds["windVolume"] = 0.8;
    sounds["slipVelocityScale"] = TruckSoundBuilder::SlipVelocityScale;
    return sounds;
}

OrderedJson SwitchSound(const std::string& name)
{
    OrderedJson sound;
    sound["type"] = "AudioSource";
    sound["clip"] = Clip(name);
    // Keeps the sound silent until something starts it, rather than playing when the object
    // appears.
    sound["playOnAwake"] = false;
    sound["minDistance"] = 5.0;
    return sound;
}

} // namespace

OrderedJson TruckSoundBuilder::TruckSounds(const std::string& rootName, const std::string& engine)
{
    OrderedJson sounds = Common();
    sounds["engineThrottle"] = Clip("engine_throttle");
    sounds["engineThrottleVolume"] = 0.45;
    sounds["engineNoThrottle"] = Clip("engine_idle");
    sounds["engineNoThrottleVolume"] = 0.55;
    sounds["startEngine"] = Clip("starter");
    // `engine` is a path below the root, joined here with a slash.
    sounds["enginePosition"] = Components::Ref(rootName + "/" + engine);
    sounds["transmission"] = Clip("transmission");
    sounds["transmissionVolume"] = 0.3;
    sounds["transmissionVolumeReverse"] = 0.4;
    sounds["brakeNoise"] = Clip("brake_noise");
    sounds["ABSTrigger"] = Clip("abs");
    sounds["shiftTrigger"] = Clip("gear_change");
    sounds["shiftTriggerVolume"] = 0.7;
    sounds["rollingNoiseGrass"] = Clip("rolling_grass");
    sounds["rollingNoiseSand"] = Clip("rolling_sand");
    sounds["rollingNoiseOffroad"] = Clip("rolling_offroad");
    return sounds;
}

OrderedJson TruckSoundBuilder::TrailerSounds() { return Common(); }

void TruckSoundBuilder::AddEngineSwitchSounds(ContentObject& sounds, const std::string& soundsPath, OrderedJson& vehicle)
{
    sounds.Child("EngineStart").With(SwitchSound("engine_start"));
    sounds.Child("EngineStop").With(SwitchSound("engine_stop"));
    // No slash is added here, so soundsPath must already end with one, unlike rootName above.
    vehicle["start_engine"] = Components::Ref(soundsPath + "EngineStart");
    vehicle["stop_engine"] = Components::Ref(soundsPath + "EngineStop");
}
