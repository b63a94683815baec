// The WAV reader on a file's bytes: our RIFF reader on the bytes themselves, then the whole file
// path the sound loader takes (SDL's decoder and our conversion in the window build). A broken
// file must be an error; a decoded one whole frames of a sound that can play.
#include "platform/audio/WavReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path file;

void ExpectPlayable(const std::optional<DecodedSound>& sound, const std::string& error)
{
    if (!sound) {
        if (error.empty()) std::abort();
        return;
    }
    if (sound->channels < 1 || sound->frequency < 1) std::abort();
    if (sound->samples.size() % static_cast<size_t>(sound->channels) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (fs::temp_directory_path() / "wav-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    file = fs::path(pattern) / "sound.wav";
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(file.parent_path(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    ExpectPlayable(WavReader::ReadRiff({data, size}, error), error);

    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    error.clear();
    ExpectPlayable(WavReader::ReadFile(file.string(), error), error);
    return 0;
}
