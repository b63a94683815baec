#include "tools/worldgen/TruckSounds.h"

#include "tools/worldgen/SoundNoise.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = TruckSounds::SampleRate;
// Six cylinders, four strokes: three firings a turn. The loops are made at 1250 rpm, the middle
// of the engine sounds' pitch range.
constexpr double FiringHz = 62.5;

// A one-pole low pass: the larger the factor, the brighter.
class Smooth {
public:
    explicit Smooth(double factor) : factor_(factor) {}
    double operator()(double in) { return value_ += (in - value_) * factor_; }

private:
    double factor_;
    double value_ = 0;
};

double Sine(double hz, double t, double phase = 0) { return std::sin(2 * Pi * hz * t + phase); }

std::vector<float> Normalised(std::vector<double> raw, double peak)
{
    double highest = 1e-9;
    for (double v : raw) highest = std::max(highest, std::abs(v));
    std::vector<float> out(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) out[i] = static_cast<float>(raw[i] / highest * peak);
    return out;
}

// A loop of the given length: the generator runs on past the end by a crossfade's length, and
// that tail is faded into the start, so the last sample leads into the first as any other pair.
// Parts that repeat a whole number of times in the loop come through unchanged.
template <class Generator> std::vector<float> Loop(double seconds, double peak, Generator&& sampleAt)
{
    const auto length = static_cast<size_t>(seconds * Rate);
    const auto fade = static_cast<size_t>(0.05 * Rate);
    std::vector<double> raw(length + fade);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = sampleAt(static_cast<double>(i) / Rate);
    for (size_t i = 0; i < fade; ++i) {
        const double in = static_cast<double>(i) / static_cast<double>(fade);
        raw[i] = raw[i] * in + raw[length + i] * (1 - in);
    }
    raw.resize(length);
    return Normalised(std::move(raw), peak);
}

// A sound played once: in over 2 ms and out over its last 10, so it never starts or ends on a step.
template <class Generator> std::vector<float> Shot(double seconds, double peak, Generator&& sampleAt)
{
    std::vector<double> raw(static_cast<size_t>(seconds * Rate));
    const double fade = 0.01 * Rate;
    for (size_t i = 0; i < raw.size(); ++i) {
        const double left = static_cast<double>(raw.size() - i);
        const double start = static_cast<double>(i + 1) / (0.002 * Rate);
        raw[i] = sampleAt(static_cast<double>(i) / Rate) * std::min({1.0, start, left / fade});
    }
    return Normalised(std::move(raw), peak);
}

// The firing harmonics of a diesel at a firing rate given as a running phase (turns), brighter
// under load; with the half-order rumble of uneven cylinders.
double Diesel(double turns, double brightness)
{
    double value = 0.35 * std::sin(Pi * turns); // half order
    for (int k = 1; k <= 12; ++k) value += std::sin(2 * Pi * k * turns + k * 0.7) / std::pow(k, 2.2 - brightness);
    return value;
}

std::vector<float> EngineLoop(bool throttle)
{
    SoundNoise noise(throttle ? 0xe9100001u : 0xe9100002u);
    Smooth roar(throttle ? 0.35 : 0.12);
    return Loop(0.8, throttle ? 0.75 : 0.6, [&](double t) {
        const double turns = FiringHz * t;
        // Each firing pushes a breath of noise through the exhaust.
        const double pulse = 0.5 + 0.5 * std::sin(2 * Pi * turns);
        const double breath = roar(noise.Next()) * pulse * (throttle ? 1.6 : 0.7);
        return Diesel(turns, throttle ? 1.2 : 0.4) + breath;
    });
}

// The starter motor's whirr, slowed at each compression (250 rpm: 12.5 a second).
double Cranking(double t, SoundNoise& noise)
{
    const double compression = 0.6 + 0.4 * std::sin(2 * Pi * 12.5 * t);
    return compression * (Sine(180, t) * 0.6 + Sine(360, t, 0.4) * 0.3 + Sine(540, t, 1.1) * 0.15 + noise.Next() * 0.1);
}

std::vector<float> Starter()
{
    SoundNoise noise(0x57a27e00u);
    return Loop(0.8, 0.6, [&](double t) { return Cranking(t, noise); });
}

std::vector<float> Transmission()
{
    SoundNoise noise(0x7a45f000u);
    Smooth hiss(0.3);
    return Loop(0.5, 0.5, [&](double t) {
        const double wobble = 0.85 + 0.15 * Sine(4, t);
        return wobble * (Sine(700, t) + Sine(1400, t, 0.5) * 0.35 + Sine(2100, t, 1.3) * 0.1) + hiss(noise.Next()) * 0.15;
    });
}

std::vector<float> BrakeNoise()
{
    SoundNoise noise(0xb2a4e000u);
    Smooth low(0.7), lower(0.2);
    return Loop(1.0, 0.5, [&](double t) {
        const double n = noise.Next();
        const double band = low(n) - lower(n);
        return band + Sine(2100, t) * 0.12 * (0.5 + 0.5 * Sine(2, t));
    });
}

std::vector<float> Skid()
{
    SoundNoise noise(0x5c1d0000u);
    Smooth low(0.5), lower(0.15);
    return Loop(1.0, 0.7, [&](double t) {
        const double n = noise.Next();
        // The rubber's squeal wavers six times a second over the rush of the slide.
        const double squeal = std::sin(2 * Pi * 1100 * t + 2.5 * Sine(6, t));
        return (low(n) - lower(n)) * 1.2 + squeal * 0.5;
    });
}

std::vector<float> Wind()
{
    SoundNoise noise(0x3143d000u);
    Smooth low(0.05), lower(0.05);
    return Loop(1.0, 0.6, [&](double t) {
        const double gust = 0.7 + 0.3 * Sine(1.0, t);
        return lower(low(noise.Next())) * gust;
    });
}

// Tyres on loose ground: grass swishes, sand hisses and crackles, a rough track rumbles and knocks.
std::vector<float> Rolling(int kind)
{
    SoundNoise noise(0x90110000u + 0x10u * static_cast<uint32_t>(kind));
    SoundNoise grains(0x90120000u + static_cast<uint32_t>(kind));
    Smooth swish(0.15), hiss(0.6), grain(0.3), rumble(0.03), deeper(0.05);
    double knock = 0, knockAge = 1;
    return Loop(1.0, 0.6, [&](double t) {
        const double n = noise.Next();
        switch (kind) {
        case 0: return swish(n) * (0.75 + 0.25 * Sine(3, t));
        case 1: {
            // Grains ticking on the tyre: softened, so they patter rather than click.
            const double crackle = grain(grains.Next() > 0.995 ? grains.Next() : 0.0);
            return hiss(n) * 0.5 + crackle * 2;
        }
        default: {
            if (grains.Next() > 0.9996) {
                knock = 0.8 + 0.2 * grains.Next();
                knockAge = 0;
            }
            knockAge += 1.0 / Rate;
            return deeper(rumble(n)) * 4 + knock * std::sin(2 * Pi * 45 * knockAge) * std::exp(-knockAge * 18);
        }
        }
    });
}

std::vector<float> CrashHigh()
{
    SoundNoise noise(0xc2a5f000u);
    Smooth body(0.4);
    return Shot(1.0, 0.9, [&](double t) {
        const double attack = std::min(1.0, t / 0.003);
        const double bang = body(noise.Next()) * std::exp(-t * 7);
        const double ring = (Sine(320, t) * 0.4 + Sine(870, t, 0.3) * 0.3 + Sine(1530, t, 0.9) * 0.2) * std::exp(-t * 4);
        const double thump = Sine(50, t) * std::exp(-t * 6);
        return attack * (bang + ring + thump);
    });
}

std::vector<float> CrashLow()
{
    SoundNoise noise(0xc2a5f001u);
    Smooth body(0.15);
    return Shot(0.5, 0.8, [&](double t) {
        const double attack = std::min(1.0, t / 0.004);
        return attack * (Sine(70, t) * std::exp(-t * 10) + body(noise.Next()) * 2 * std::exp(-t * 14));
    });
}

std::vector<float> Scrape()
{
    SoundNoise noise(0x5c2a9e00u);
    Smooth low(0.6), lower(0.2);
    return Loop(1.0, 0.6, [&](double t) {
        const double n = noise.Next();
        const double grind = (low(n) - lower(n)) * (0.7 + 0.3 * Sine(7, t));
        return grind + (Sine(2300, t) * 0.15 + Sine(3100, t, 0.8) * 0.1) * (0.6 + 0.4 * Sine(5, t));
    });
}

std::vector<float> AbsClick()
{
    SoundNoise noise(0xab5c1c00u);
    return Shot(0.03, 0.5, [&](double t) { return (noise.Next() * 0.6 + Sine(1200, t) * 0.4) * std::exp(-t * 300); });
}

std::vector<float> GearChange()
{
    SoundNoise noise(0x6ea2c000u);
    return Shot(0.25, 0.6, [&](double t) {
        const double clunk = Sine(90, t) * std::exp(-t * 25);
        const double click = (noise.Next() * 0.5 + Sine(2400, t) * 0.3) * std::exp(-t * 120);
        return clunk + click;
    });
}

// Cranking, then the engine catches, revs up and settles to idle, where the loops take over.
std::vector<float> EngineStart()
{
    SoundNoise noise(0x5747e000u);
    double turns = 0;
    return Shot(1.4, 0.7, [&](double t) {
        const double crank = t < 0.7 ? Cranking(t, noise) * std::min(1.0, (0.75 - t) / 0.05) : 0.0;
        if (t < 0.6) return crank;
        const double since = t - 0.6;
        const double firing = 30 + 45 * std::exp(-std::pow((since - 0.2) / 0.15, 2)); // idle is 30 a second
        turns += firing / Rate;
        const double level = std::min(1.0, since / 0.05) * std::min(1.0, (1.4 - t) / 0.2);
        return crank + Diesel(turns, 0.5) * level * 0.5;
    });
}

// The engine runs down from idle and shudders to a halt.
std::vector<float> EngineStop()
{
    double turns = 0;
    return Shot(0.8, 0.6, [&](double t) {
        const double firing = 30 * std::exp(-t * 2.2);
        turns += firing / Rate;
        const double shudder = t > 0.55 ? Sine(18, t) * std::exp(-(t - 0.55) * 12) * 0.6 : 0.0;
        return Diesel(turns, 0.3) * std::exp(-t * 3) + shudder;
    });
}

} // namespace

std::vector<TruckSounds::Clip> TruckSounds::DriveSounds()
{
    return {
        {"engine_throttle", true, EngineLoop(true)},
        {"engine_idle", true, EngineLoop(false)},
        {"starter", true, Starter()},
        {"transmission", true, Transmission()},
        {"brake_noise", true, BrakeNoise()},
        {"skid", true, Skid()},
        {"wind", true, Wind()},
        {"rolling_grass", true, Rolling(0)},
        {"rolling_sand", true, Rolling(1)},
        {"rolling_offroad", true, Rolling(2)},
        {"scrape", true, Scrape()},
        {"crash_high", false, CrashHigh()},
        {"crash_low", false, CrashLow()},
        {"abs", false, AbsClick()},
        {"gear_change", false, GearChange()},
        {"engine_start", false, EngineStart()},
        {"engine_stop", false, EngineStop()},
    };
}

// The indicator relay: a tick and, 0.65 s later, a softer tock, once a second as the lamps blink.
std::vector<float> TruckSounds::BlinkRelay()
{
    const auto click = [](double since, double hz) { return since < 0 ? 0.0 : Sine(hz, since) * std::exp(-since * 220); };
    return Loop(1.0, 0.5, [&](double t) {
        const double phase = std::fmod(t, 1.0);
        return click(phase, 1800) + 0.6 * click(phase - 0.65, 1400);
    });
}

// The reverse beeper: half a second of tone, half a second of quiet, with soft edges.
std::vector<float> TruckSounds::ReverseBeep()
{
    return Loop(1.0, 0.5, [](double t) {
        const double phase = std::fmod(t, 1.0);
        const double edge = std::clamp(std::min(phase, 0.5 - phase) / 0.01, 0.0, 1.0);
        return phase < 0.5 ? edge * (Sine(1000, t) + 0.2 * Sine(3000, t)) : 0.0;
    });
}
