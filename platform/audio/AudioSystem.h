#pragma once

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/EngineModule.h"

#include <memory>
#include <vector>

class AudioListener;
class AudioSource;

// The mixer: moves every source on by the frame's real time and, when the output is heard,
// mixes them for it. It starts silent; the app opens the sound device, and where none opens
// (as on machines without sound) it keeps mixing silently after one log line.
class AudioSystem : public EngineModule {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The window build's sound device; false, and silent mixing, when none opens.
    bool OpenDevice();
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& Output() { return *output_; }
    AudioClipLibrary& Clips() { return clips_; }

    float Volume() const { return volume_; }
    void SetVolume(float volume);
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // The listener heard: the first enabled of those active.
    AudioListener* ActiveListener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    void EndFrame() override;

private:
    void Mix(float seconds);

    std::unique_ptr<AudioOutput> output_;
    AudioClipLibrary clips_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<float> mixBuffer_;
    double framesOwed_ = 0; // output frames not yet mixed, carried between frames
    float volume_ = 1;
    bool paused_ = false;
};
