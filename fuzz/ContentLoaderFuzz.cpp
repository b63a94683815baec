// The content loader on a file's bytes, read as the scene loader and the resource store read
// them: a scene, then a template or a settings asset. A broken file must come back as an error
// naming the file, never as a crash or an escaping exception. Assets the file names load from
// the committed content.
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/resources/Asset.h"
#include "platform/resources/ContentReader.h"
#include "platform/resources/ContentRoots.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view fileLabel = "fuzz.json";

// Every failure is named after the file it came from.
void ExpectNamed(bool failed, const std::string& error)
{
    if (failed && error.rfind(fileLabel, 0) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ContentRoots::Set({GAME_CONTENT_DIR});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine engine; // a fresh resource cache for every input, so inputs do not lean on each other
    std::string error;
    const auto document = ContentReader::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), fileLabel, error);
    ExpectNamed(!document, error);
    if (!document) return 0;

    error.clear();
    const auto roots = ContentReader::BuildScene(*document, fileLabel, error);
    ExpectNamed(!error.empty(), error);

    error.clear();
    if (ContentReader::IsSettingsAsset(*document)) {
        const auto asset = ContentReader::BuildSettingsAsset(*document, fileLabel, error);
        ExpectNamed(!asset, error);
    } else {
        const auto root = ContentReader::BuildTemplate(*document, fileLabel, error);
        ExpectNamed(!root, error);
    }
    return 0;
}
