/*
 * Plays a gate's opening and closing clips, each with the same sound. While a trailer is held,
 * Close leaves the clip out, and CloseTrailer clears that hold before lowering the gate.
 */
#include "traffic/Barrier.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentType.h"
#include "platform/render/AnimationPlayer.h"

REGISTER_COMPONENT(Barrier, FIELD(anim), FIELD(sound), FIELD(playSound), FIELD(trailer_inside))

void Barrier::Open()
{
    Animate(OpenClip);
    Sound();
}

// The gate sounds even when a trailer keeps it up: the mechanism still runs.
void Barrier::Close()
{
    if (!trailer_inside) Animate(CloseClip);
    Sound();
}

void Barrier::HoldTrailer() { trailer_inside = true; }

void Barrier::CloseTrailer()
{
    trailer_inside = false;
    Animate(CloseClip);
    Sound();
}

void Barrier::Animate(const char* clip)
{
    if (anim) anim->Play(clip);
}

void Barrier::Sound()
{
    // A sound still running is not restarted by a second call.
    if (playSound && sound && !sound->IsPlaying()) sound->Play();
}
