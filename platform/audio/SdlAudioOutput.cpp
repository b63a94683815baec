#include "platform/audio/SdlAudioOutput.h"

#include <vector>

namespace {

constexpr int WantedFrequency = 48000;
constexpr Uint32 BytesPerFrame = 2 * sizeof(float);
// Sound queued ahead of the speaker: below the cushion a hitch would be heard as a click, above
// the limit the sound lags the picture.
constexpr double CushionSeconds = 0.05;
constexpr double LimitSeconds = 0.25;

} // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = WantedFrequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to the device for us, so mixing stays float stereo.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    SDL_PauseAudioDevice(device, 0);
    return std::make_unique<SdlAudioOutput>(Opened{}, device, obtained.freq, driver ? driver : "SDL");
}

SdlAudioOutput::SdlAudioOutput(Opened, SDL_AudioDeviceID device, int frequency, std::string name)
    : device_(device), frequency_(frequency), name_(std::move(name))
{
}

SdlAudioOutput::~SdlAudioOutput()
{
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Submit(std::span<const float> stereo)
{
    const double queuedSeconds = static_cast<double>(SDL_GetQueuedAudioSize(device_) / BytesPerFrame) / frequency_;
    if (queuedSeconds > LimitSeconds) SDL_ClearQueuedAudio(device_);
    if (queuedSeconds < CushionSeconds) {
        std::vector<float> silence(static_cast<size_t>(CushionSeconds * frequency_) * 2, 0.0f);
        SDL_QueueAudio(device_, silence.data(), static_cast<Uint32>(silence.size() * sizeof(float)));
    }
    if (!stereo.empty()) SDL_QueueAudio(device_, stereo.data(), static_cast<Uint32>(stereo.size_bytes()));
}
