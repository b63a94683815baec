/*
 * Synthesises short mono sounds sample by sample and stores them as 16-bit WAV files under a
 * resources folder. Each generator derives a time from the sample index, shapes noise or sines
 * with an envelope and returns floats meant to lie between -1 and 1. Wav packs those floats behind
 * a header, and WriteFile puts the bytes on disk. WriteAll runs this chain for each sound,
 * including the clips from DriveSounds, and stops at the first failure. Noise seeds are fixed
 * numbers, so the output doesn't depend on the run.
 */
#include "tools/worldgen/TruckSounds.h"

#include "tools/worldgen/SoundNoise.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Low byte first whatever the host's byte order, as WAV needs: 22050 (0x5622) becomes 0x22, 0x56.
// Bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// Replaces an existing file. A write on a stream that failed to open does nothing and leaves it
// failed, so the one test at the end covers both steps; error is left alone on success.
bool WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) error = file.string() + ": can't be written";
    return static_cast<bool>(out);
}

} // namespace

std::vector<float> TruckSounds::AirRelease(int variant)
{
    // A burst of hiss that swells in 30 ms and dies away, brighter for the second variant.
    const double seconds = variant == 0 ? 0.7 : 0.9;
    const double brightness = variant == 0 ? 0.55 : 0.8;
    // The variant goes into the seed, so the two hisses differ in their noise as well as in length
    // and tone.
    SoundNoise noise(0x5eed0000u + static_cast<uint32_t>(variant));
    std::vector<float> samples(static_cast<size_t>(seconds * SampleRate));
    double smoothed = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // The linear swell is multiplied by the decay: at 15 ms it gives 0.5 * 0.93, about 0.46.
        // By the end of the 0.7 s variant the decay is down to 3%, so the cut isn't heard as a
        // step.
        const double envelope = std::min(1.0, t / 0.03) * std::exp(-t * 5.0);
        // A one-pole low pass: the value moves this fraction of the way to each new noise sample,
        // so a factor nearer 1 keeps more of the high frequencies.
        smoothed += (noise.Next() - smoothed) * brightness;
        samples[i] = static_cast<float>(smoothed * envelope * 0.6);
    }
    return samples;
}

std::vector<float> TruckSounds::Coins()
{
    // Two bright pings, the second a fifth higher.
    const double seconds = 0.5;
    std::vector<float> samples(static_cast<size_t>(seconds * SampleRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double value = std::sin(2 * Pi * 1760 * t) * std::exp(-t * 12.0);
        // Phase and decay count from the ping's own start, so its sine enters at zero without a
        // click. The first ping has faded to about 0.24 by then, which keeps the sum times 0.4
        // under 0.5.
        if (t >= 0.12) value += std::sin(2 * Pi * 2640 * (t - 0.12)) * std::exp(-(t - 0.12) * 10.0);
        samples[i] = static_cast<float>(value * 0.4);
    }
    return samples;
}

std::vector<float> TruckSounds::Explosion()
{
    // A crack that is gone in a tenth of a second over a rumble and a deep thump that roll on.
    const double seconds = 2.5;
    SoundNoise noise(0xb1a57000u);
    std::vector<float> samples(static_cast<size_t>(seconds * SampleRate));
    double rumble = 0, deeper = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double white = noise.Next();
        // Two low passes in a row: deeper filters the rumble, not the white noise, so it has to be
        // updated second. Filtering shrinks the swing, hence the gains of 2.5 and 6 in the roll.
        rumble += (white - rumble) * 0.08;
        deeper += (rumble - deeper) * 0.05;
        const double attack = std::min(1.0, t / 0.005);
        const double crack = white * std::exp(-t * 30.0);
        const double roll = (rumble * 2.5 + deeper * 6.0) * std::exp(-t * 1.6);
        const double thump = std::sin(2 * Pi * 45 * t) * std::exp(-t * 3.0);
        // The attack covers all three layers, so the blast starts from zero within 5 ms. Their sum
        // can pass full scale and is limited here.
        samples[i] = static_cast<float>(std::clamp(attack * (crack * 0.6 + roll * 0.5 + thump * 0.5), -1.0, 1.0));
    }
    return samples;
}

// The header takes 44 bytes and its fields must stay in this order. Coins, with 11025 samples,
// gives 22050 data bytes, a RIFF size of 22086 and a file of 22094 bytes. Empty input gives a
// header with a data size of zero.
std::vector<uint8_t> TruckSounds::Wav(const std::vector<float>& mono)
{
    const uint32_t dataBytes = static_cast<uint32_t>(mono.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string("RIFF")) out.push_back(static_cast<uint8_t>(c));
    // The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36 bytes of header,
    // plus the data.
    Put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, SampleRate);
    // Bytes a second, then bytes per sample frame, then bits per sample: all three follow from one
    // 16-bit channel and must change together.
    Put32(out, SampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, dataBytes);
    for (float sample : mono) {
        // Clamping comes before the conversion, as a value past full scale would not fit 16 bits.
        // 0.5 becomes 16384, and -1 becomes -32767.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        Put16(out, static_cast<uint16_t>(value));
    }
    return out;
}

std::vector<float> TruckSounds::FuelRefill()
{
    // The pump's hum under a gurgle of fuel, faded in and out over a second and a half.
    const double seconds = 1.5;
    SoundNoise noise(0xf0e1f000u);
    std::vector<float> samples(static_cast<size_t>(seconds * SampleRate));
    double flow = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // The smallest of the three wins: a rise over 0.1 s, a level stretch, and a fall over the
        // last 0.2 s. At 1.4 s it is 0.1 / 0.2 = 0.5.
        const double envelope = std::min({1.0, t / 0.1, (seconds - t) / 0.2});
        flow += (noise.Next() - flow) * 0.12;
        // The flow swells between 0.2 and 1.0 of its strength seven times a second.
        const double gurgle = flow * (0.6 + 0.4 * std::sin(2 * Pi * 7 * t));
        const double hum = std::sin(2 * Pi * 110 * t) * 0.3 + std::sin(2 * Pi * 220 * t) * 0.1;
        samples[i] = static_cast<float>((gurgle * 0.8 + hum) * envelope * 0.5);
    }
    return samples;
}

std::vector<float> TruckSounds::Repair()
{
    // Eight clicks of a ratchet, an eighth of a second apart, each a short knock of noise and ring.
    const double seconds = 1.1;
    const double spacing = 0.125;
    SoundNoise noise(0x7e9a1700u);
    std::vector<float> samples(static_cast<size_t>(seconds * SampleRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // The remainder restarts decay and ring at each click: 0.3 s is 0.05 s into its click. The
        // decay falls to about 0.00001 within one spacing, so the restart cuts off nothing
        // audible.
        const double sinceClick = std::fmod(t, spacing);
        const double decay = std::exp(-sinceClick * 90.0);
        const double knock = noise.Next() * 0.6 + std::sin(2 * Pi * 3100 * sinceClick) * 0.4;
        samples[i] = static_cast<float>(knock * decay * 0.5);
    }
    return samples;
}

std::vector<float> TruckSounds::Blowoff(int variant)
{
    // A short sharp puff of bright hiss, gone in a quarter second; the second valve is breathier.
    const double seconds = variant == 0 ? 0.25 : 0.35;
    const double brightness = variant == 0 ? 0.9 : 0.7;
    SoundNoise noise(0xb10f0000u + static_cast<uint32_t>(variant));
    std::vector<float> samples(static_cast<size_t>(seconds * SampleRate));
    double smoothed = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 14.0);
        smoothed += (noise.Next() - smoothed) * brightness;
        samples[i] = static_cast<float>(smoothed * envelope * 0.5);
    }
    return samples;
}

bool TruckSounds::WriteWav(const std::filesystem::path& file, const std::vector<float>& mono, std::string& error)
{
    return WriteFile(file, Wav(mono), error);
}

// Files written before a failure stay on disk, and error names the one that failed.
bool TruckSounds::WriteAll(const std::filesystem::path& resources, std::string& error)
{
    const std::filesystem::path folder = resources / "Sounds";
    for (int variant = 0; variant < AirBrakeVariants; ++variant) {
        if (!WriteFile(folder / ("air_brake_" + std::to_string(variant) + ".wav"), Wav(AirRelease(variant)), error)) return false;
    }
    for (int variant = 0; variant < BlowoffVariants; ++variant) {
        if (!WriteFile(folder / ("blowoff_" + std::to_string(variant) + ".wav"), Wav(Blowoff(variant)), error)) return false;
    }
    // The clip's name becomes its file name. Its loop flag is not written, so whoever plays the
    // file has to know it from elsewhere.
    for (const Clip& clip : DriveSounds()) {
        if (!WriteFile(folder / "truck" / (clip.name + ".wav"), Wav(clip.samples), error)) return false;
    }
    return WriteFile(folder / "coins.wav", Wav(Coins()), error) &&
           WriteFile(folder / "explosion.wav", Wav(Explosion()), error) &&
           WriteFile(folder / "fuel_refill.wav", Wav(FuelRefill()), error) &&
           WriteFile(folder / "repair.wav", Wav(Repair()), error) &&
           WriteFile(folder / "blink.wav", Wav(BlinkRelay()), error) &&
           WriteFile(folder / "reverse_beep.wav", Wav(ReverseBeep()), error);
}
