/*
 * Passes the global volume and pause on to the current engine's audio system, so no listener holds
 * them itself. Enabling adds a listener behind those already active; disabling the first one makes
 * the next one heard.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Engine.h"

REGISTER_COMPONENT(AudioListener)

namespace {

AudioSystem& System() { return Engine::Current().Module<AudioSystem>(); }

} // namespace

float AudioListener::Volume() { return System().Volume(); }
void AudioListener::SetVolume(float volume) { System().SetVolume(volume); }
bool AudioListener::Paused() { return System().Paused(); }
void AudioListener::SetPaused(bool paused) { System().SetPaused(paused); }

void AudioListener::OnEnable() { System().AddListener(*this); }
void AudioListener::OnDisable() { System().RemoveListener(*this); }
