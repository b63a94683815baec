#include "traffic/Lightning.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentType.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

REGISTER_COMPONENT(Lightning, FIELD(offMin), FIELD(offMax), FIELD(onMin), FIELD(onMax), FIELD(lightning), FIELD(Thunder))

void Lightning::OnEnable()
{
    // One storm at a time, however often the rain comes and goes.
    storm_.Stop();
    storm_ = StartTask(Storm());
}

// A flash cut short by the rain stopping must not come back lit with the next rain.
void Lightning::OnDisable()
{
    storm_.Stop();
    Flash(false);
}

Task Lightning::Storm()
{
    for (;;) {
        co_await Seconds{Random::Range(offMin, offMax)};
        Flash(true);
        co_await Seconds{Random::Range(ThunderDelayMin, ThunderDelayMax)};
        PlayThunder();
        co_await Seconds{Random::Range(onMin, onMax)};
        Flash(false);
    }
}

void Lightning::Flash(bool on)
{
    if (lightning && lightning->ActiveSelf() != on) lightning->SetActive(on);
}

void Lightning::PlayThunder()
{
    AudioSource* source = GetComponent<AudioSource>();
    if (!source || Thunder.empty()) return;
    AudioClip* clip = Thunder[static_cast<size_t>(Random::Range(0, static_cast<int>(Thunder.size())))].Get();
    if (clip) source->PlayOneShot(clip);
}
