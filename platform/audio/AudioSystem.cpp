/*
 * Mixes at the end of each engine frame: if the output takes samples, the audible sources are
 * added into one stereo chunk and submitted, and then the sources are moved on by the same time.
 * Sources and listeners are held as plain pointers that their components add on enable and remove
 * on disable, so they must be removed before they are destroyed. The output is never null, because
 * a silent one takes the place of none.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

#if GAME_WITH_SDL_AUDIO
#include "platform/audio/SdlAudioOutput.h"
#endif

AudioSystem::AudioSystem() : output_(std::make_unique<SilentAudioOutput>()) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::OpenDevice()
{
#if GAME_WITH_SDL_AUDIO
    std::string error;
    if (auto device = SdlAudioOutput::Open(error)) {
        Log::Info("Audio: playing on '", device->Name(), "' at ", device->Frequency(), " Hz");
        SetOutput(std::move(device));
        return true;
    }
    Log::Warning("Audio: no audio device opened (", error, "); mixing silently");
#else
    Log::Info("Audio: this build has no sound device; mixing silently");
#endif
    SetOutput(std::make_unique<SilentAudioOutput>());
    return false;
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output)
{
    output_ = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
    // The fraction owed was counted at the old output's frequency.
    framesOwed_ = 0;
}

void AudioSystem::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSystem::AddSource(AudioSource& source)
{
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::RemoveSource(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::AddListener(AudioListener& listener)
{
    // A listener added twice keeps its place, since the order of the list decides which one is
    // heard.
    if (std::find(listeners_.begin(), listeners_.end(), &listener) != listeners_.end()) return;
    listeners_.push_back(&listener);
    if (listeners_.size() > 1) {
        Log::Warning("Audio: ", listeners_.size(), " audio listeners are active; only the one on '",
                     listeners_.front()->Owner().name, "' is heard. There should be exactly one.");
    }
}

void AudioSystem::RemoveListener(AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioSystem::EndFrame()
{
    Engine* engine = Engine::TryCurrent();
    float seconds = engine ? engine->ClockValues().unscaledDelta : 0.0f;
    // Mixing comes first because it reads each voice from where the chunk starts; after Advance,
    // the frame's own sound would be skipped.
    if (output_->TakesSamples()) Mix(seconds);
    for (AudioSource* source : sources_) source->Advance(seconds, paused_);
}

void AudioSystem::Mix(float seconds)
{
    // Whole output frames only; the part of a frame left over is mixed next time, so the output
    // keeps pace with the clock over any number of frames.
    framesOwed_ += static_cast<double>(seconds) * output_->Frequency();
    // At 48000 Hz a frame of 0.0166 s owes 796.8 output frames: 796 are mixed and 0.8 is kept, so
    // the next such frame owes 797.6 and mixes 797.
    const auto frames = static_cast<size_t>(framesOwed_);
    framesOwed_ -= static_cast<double>(frames);
    // Zeroed every time, as the sources add to what is already in the buffer.
    mixBuffer_.assign(frames * 2, 0.0f);
    const AudioListener* listener = ActiveListener();
    for (AudioSource* source : sources_) {
        if (!source->Audible(paused_)) continue;
        source->MixInto(mixBuffer_, output_->Frequency(), source->GainFor(listener, volume_));
    }
    // Sources can add up past full scale: 0.8 and 0.7 make 1.5, held to 1. Clamping after the loop
    // lets opposite samples cancel first.
    for (float& sample : mixBuffer_) sample = std::clamp(sample, -1.0f, 1.0f);
    output_->Submit(mixBuffer_);
}
