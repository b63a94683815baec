#pragma once

#include "platform/audio/AudioClip.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

// Sounds by resource path go through the resource store; this keeps the sounds read straight from
// a file path (tools and tests), one per path, for the engine's lifetime. A file that holds no
// readable sound is remembered as none, so a missing sound costs one look on disk.
class AudioClipLibrary {
public:
    AudioClip* Load(std::string_view path);

    // Reads a WAV file into a clip; none (with the reason) when it holds no readable sound.
    static std::unique_ptr<AudioClip> ReadFile(const std::string& file, std::string& error);

private:
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> files_;
};
