#include "menus/MusicPlayer.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentType.h"

REGISTER_COMPONENT(MusicPlayer, FIELD(audiosource_player), FIELD(current_song))

void MusicPlayer::OnStart()
{
    if (audiosource_player) audiosource_player->ignoreListenerPause = true;
}
