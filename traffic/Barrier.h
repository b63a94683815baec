#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AnimationPlayer;
class AudioSource;

// A gate that the player's truck, its trailer, AI cars and railway crossings open and close.
// A trailer inside holds it open against a close.
class Barrier : public Component {
public:
    static constexpr const char* OpenClip = "open slow";
    static constexpr const char* CloseClip = "close slow";

    Ref<AnimationPlayer> anim;
    Ref<AudioSource> sound;
    bool playSound = false;
    bool trailer_inside = false;

    void Open();
    void Close();
    void HoldTrailer();
    void CloseTrailer();

private:
    void Animate(const char* clip);
    void Sound();
};
