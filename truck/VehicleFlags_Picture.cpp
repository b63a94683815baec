/*
 * Finds a flag's picture in the content roots and loads it. A file that is not found and one that
 * yields no texture end alike, in a warning and a null pointer that callers must expect.
 */
#include "truck/VehicleFlags.h"

#include "platform/engine/Log.h"
#include "platform/render/Texture.h"
#include "platform/resources/ContentRoots.h"

std::shared_ptr<Texture> VehicleFlags::Picture(int id)
{
    const std::string path = PicturePath(id);
    const std::optional<std::filesystem::path> file = ContentRoots::Find("resources/" + path + ".png");
    std::shared_ptr<Texture> picture = file ? Texture::LoadFile(file->string()) : nullptr;
    if (!picture) {
        Log::Warning("flag ", id, ": no picture '", path, "'");
        return nullptr;
    }
    picture->name = path;
    return picture;
}
