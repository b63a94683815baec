#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The short sounds of the truck and its fines, made here rather than recorded: the air brakes'
// hiss at a stop and the turbo's blow-off (two variants each), the coins of a paid fine, the
// blast of an explosive cargo, and the fuel pump and the mechanic's ratchet of the roadside
// services.
// The driving sounds too: engine loops, starter, gearbox, brakes, tyres, wind, crashes, the
// gear change and the engine's start and stop.
// 16-bit mono WAV files under "Sounds/", the same bytes on every run.
class TruckSounds {
public:
    static constexpr int SampleRate = 22050;
    static constexpr int AirBrakeVariants = 2;
    static constexpr int BlowoffVariants = 2;

    static std::vector<float> AirRelease(int variant);
    // The turbo's blow-off valve letting go when the throttle closes: "Sounds/blowoff_<variant>".
    static std::vector<float> Blowoff(int variant);
    static std::vector<float> Coins();
    static std::vector<float> Explosion();
    static std::vector<float> FuelRefill();
    static std::vector<float> Repair();
    static std::vector<uint8_t> Wav(const std::vector<float>& mono);
    // Loops of a second (TruckSounds_Drive.cpp): the indicators' relay, "Sounds/blink", and the
    // reverse beeper, "Sounds/reverse_beep".
    static std::vector<float> BlinkRelay();
    static std::vector<float> ReverseBeep();
    // Writes the samples as a WAV file, making its folder; false with the reason when it can't.
    static bool WriteWav(const std::filesystem::path& file, const std::vector<float>& mono, std::string& error);

    // The driving sounds (TruckSounds_Drive.cpp), by name under "Sounds/truck/". Loops join their
    // end to their start without a step.
    struct Clip {
        std::string name;
        bool loop = false;
        std::vector<float> samples;
    };
    static std::vector<Clip> DriveSounds();

    // Writes every sound into the resources folder; false with the reason when one can't be.
    static bool WriteAll(const std::filesystem::path& resources, std::string& error);
};
