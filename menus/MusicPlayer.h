#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

class AudioSource;

// The pause menu's music panel. The game ships no songs of its own, so its operations do
// nothing and no song is ever current; that is what lets the pause theme play.
class MusicPlayer : public Component {
public:
    Ref<AudioSource> audiosource_player;
    int current_song = -1; // -1: no song playing

    void ScanSongs() {}
    void Play() {}
    void Stop() {}
    void Next() {}
    void Prev() {}

    // The panel's music goes on under the pause, which pauses every other sound.
    void OnStart() override;
};
