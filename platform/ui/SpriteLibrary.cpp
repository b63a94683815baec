/*
 * Finds the texture and texture coordinates behind a sprite's name, loading them from the content
 * when they are first asked for. Find searches images_ when the atlas name is empty and atlases_
 * otherwise; on a miss LoadImage or LoadAtlas reads the file, stores it through AddImage or
 * AddAtlas, and Find looks again. missing_ is shared by both paths: it holds atlases that could
 * not be used and names already reported, which stops repeated loading and logging.
 */
#include "platform/ui/SpriteLibrary.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/resources/ContentRoots.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace ui {

namespace {

// Turns the vertical axis over: the rectangle counts down from the image's top, uv counts up from
// its bottom. In a 100 by 200 image {10, 20, 30, 40} becomes {0.1, 0.7, 0.3, 0.2}.
Rect NormalisedFromTopLeft(const PixelRect& pixels, const Texture& image)
{
    const float w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
    return {pixels.x / w, 1.0f - static_cast<float>(pixels.Bottom()) / h, pixels.width / w, pixels.height / h};
}

// The path is checked before the search because it can come from content data, such as an atlas's
// "image" entry. A refused path and a file not found both give null.
std::shared_ptr<Texture> LoadContentImage(const std::string& relative)
{
    if (!ContentRoots::IsSafeRelativePath(relative)) return nullptr;
    const auto file = ContentRoots::Find(relative);
    return file ? Texture::LoadFile(file->string()) : nullptr;
}

}  // namespace

SpriteLibrary& SpriteLibrary::Current() { return Engine::Current().Module<SpriteLibrary>(); }

void SpriteLibrary::AddAtlas(const std::string& atlas, std::shared_ptr<Texture> image, const std::map<std::string, PixelRect>& sprites,
                             const std::map<std::string, int>& borders)
{
    // Adding to an atlas that already exists merges into it: sprites of the same name are
    // replaced, the others stay. The image must not be null when there are sprites, as its size is
    // read for each.
    Atlas& entries = atlases_[atlas];
    for (const auto& [name, pixels] : sprites) {
        const auto border = borders.find(name);
        entries[name] = {image, NormalisedFromTopLeft(pixels, *image), border == borders.end() ? 0 : border->second};
    }
}

// The frame keeps its default uv and border: the whole texture, not sliced.
void SpriteLibrary::AddImage(const std::string& name, std::shared_ptr<Texture> image) { images_[name] = {std::move(image)}; }

std::optional<SpriteFrame> SpriteLibrary::Find(std::string_view atlas, std::string_view sprite)
{
    if (atlas.empty()) {
        auto image = images_.find(sprite);
        // The iterator from before the load still points at the end, so the name is looked up a
        // second time.
        if (image == images_.end() && LoadImage(std::string(sprite))) image = images_.find(sprite);
        if (image != images_.end()) return image->second;
        ReportMissing(std::string(sprite));
        return std::nullopt;
    }
    auto entries = atlases_.find(atlas);
    if (entries == atlases_.end() && LoadAtlas(std::string(atlas))) entries = atlases_.find(atlas);
    if (entries != atlases_.end()) {
        // An atlas that is present but lacks this sprite falls through to the report below.
        if (auto frame = entries->second.find(sprite); frame != entries->second.end()) return frame->second;
    }
    ReportMissing(std::string(atlas) + "/" + std::string(sprite));
    return std::nullopt;
}

bool SpriteLibrary::LoadAtlas(const std::string& atlas)
{
    if (missing_.contains(atlas)) return false;
    const std::string description = atlas + ".json";
    const auto file = ContentRoots::IsSafeRelativePath(description) ? ContentRoots::Find(description) : std::nullopt;
    // An atlas without a file is not put in missing_ here, so a later Find searches the content
    // for it again.
    if (!file) return false;
    std::ifstream stream(*file);
    // With exceptions turned off, malformed JSON gives a discarded value, which fails the
    // is_object test below.
    const nlohmann::json json = nlohmann::json::parse(stream, nullptr, false);
    if (!json.is_object() || !json.contains("image") || !json["image"].is_string()) {
        Log::Error("UI atlas ", atlas, ": expected {\"image\": file, \"sprites\": {...}}");
        missing_.insert(atlas);
        return false;
    }
    const std::string folder = std::filesystem::path(atlas).parent_path().string();
    // The image is named relative to the atlas's folder: atlas "UI/hud" with image "hud.png" loads
    // "UI/hud.png".
    const std::string imagePath = (folder.empty() ? "" : folder + "/") + json["image"].get<std::string>();
    auto loaded = LoadContentImage(imagePath);
    if (!loaded) {
        Log::Error("UI atlas ", atlas, ": cannot load its image ", imagePath);
        missing_.insert(atlas);
        return false;
    }
    auto image = Texture::Create(loaded->Width(), loaded->Height(), TextureFormat::RGBA32, true);
    image->SetPixels32(loaded->Pixels32());
    image->wrap = TextureWrap::Clamp;
    image->name = loaded->name;
    std::map<std::string, PixelRect> sprites;
    std::map<std::string, int> borders;
    const auto listed = json.find("sprites");
    if (listed != json.end() && listed->is_object()) {
        for (auto entry = listed->begin(); entry != listed->end(); ++entry) {
            const nlohmann::json& rect = entry.value();
            // A malformed entry is skipped on its own, and the rest of the atlas still loads.
            if (!rect.is_array() || (rect.size() != 4 && rect.size() != 5)) continue;
            bool numbers = true;
            for (const nlohmann::json& value : rect) numbers = numbers && value.is_number_integer();
            if (!numbers) continue;
            sprites[entry.key()] = {rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(), rect[3].get<int>()};
            if (rect.size() == 5) borders[entry.key()] = rect[4].get<int>();
        }
    }
    AddAtlas(atlas, std::move(image), sprites, borders);
    return true;
}

bool SpriteLibrary::LoadImage(const std::string& name)
{
    // ReportMissing records a failed image under its plain name, so its file is not tried again.
    // AddImage can still supply it later, since Find looks in images_ first.
    if (missing_.contains(name)) return false;
    auto image = LoadContentImage(name);
    if (!image) return false;
    AddImage(name, std::move(image));
    return true;
}

void SpriteLibrary::ReportMissing(const std::string& what)
{
    if (missing_.insert(what).second) Log::Warning("UI sprite ", what, " not found");
}

}  // namespace ui
