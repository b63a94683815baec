/*
 * Turns paths into clips by one of two routes: resource paths go to the resource store, which
 * calls back into ReadFile through the loader registered here, and file paths are read directly
 * and kept in files_. The library owns the clips of the second route only, and callers get plain
 * pointers either way.
 */
#include "platform/audio/AudioClipLibrary.h"

#include "platform/audio/WavReader.h"
#include "platform/engine/Log.h"
#include "platform/resources/Resources.h"

#include <filesystem>

namespace {

// Content's ".wav" files load through the resource store like every other resource.
[[maybe_unused]] const bool wavLoaderRegistered = [] {
    // Registered while the program's static objects are set up; the bool exists only to make the
    // lambda run.
    Resources::RegisterLoader(".wav", [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<Asset> {
        return AudioClipLibrary::ReadFile(file.string(), error);
    });
    return true;
}();

bool IsFilePath(std::string_view path)
{
    // "Sounds/horn" is a resource path, while "horn.wav" counts as a file path even though it is
    // relative.
    std::filesystem::path asGiven(path);
    return asGiven.is_absolute() || asGiven.has_extension();
}

} // namespace

std::unique_ptr<AudioClip> AudioClipLibrary::ReadFile(const std::string& file, std::string& error)
{
    auto sound = WavReader::ReadFile(file, error);
    if (!sound) return nullptr;
    std::string name = std::filesystem::path(file).stem().string();
    return std::make_unique<AudioClip>(std::move(name), sound->channels, sound->frequency, std::move(sound->samples));
}

AudioClip* AudioClipLibrary::Load(std::string_view path)
{
    if (!IsFilePath(path)) {
        // Silence, not a failure: content may leave a sound out.
        std::string error;
        // A resource of another type at this path comes out of the cast as null, like a missing
        // one.
        auto* clip = dynamic_cast<AudioClip*>(Resources::Load(path, error));
        if (!clip) Log::Debug("Audio: no sound at '", path, "' ", error);
        return clip;
    }
    // The entry found may hold null, from an earlier read that failed.
    if (auto known = files_.find(path); known != files_.end()) return known->second.get();
    std::string error;
    std::unique_ptr<AudioClip> clip = ReadFile(std::string(path), error);
    if (!clip) Log::Debug("Audio: no sound in '", path, "' (", error, ")");
    // Taken before the move below leaves clip empty.
    AudioClip* loaded = clip.get();
    files_.emplace(std::string(path), std::move(clip));
    return loaded;
}
