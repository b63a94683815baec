#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline std::string AudioFixture(const std::string& name) { return std::string(GAME_FIXTURES_DIR) + "/audio/" + name; }

// A mono clip holding one value throughout, so a mix shows its gain directly.
inline std::unique_ptr<AudioClip> SteadyClip(float seconds, float value = 0.5f, int frequency = 48000)
{
    auto frames = static_cast<size_t>(seconds * static_cast<float>(frequency));
    return std::make_unique<AudioClip>("steady", 1, frequency, std::vector<float>(frames, value));
}

// A source with its clip on a fresh object; playOnAwake is off so each test starts it itself.
inline AudioSource& MakeSource(AudioClip& clip, const std::string& name = "Source")
{
    AudioSource& source = SceneObject::Create(name).AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = &clip;
    return source;
}
