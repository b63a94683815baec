#pragma once

#include "platform/engine/EngineModule.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"
#include "platform/ui/PixelRect.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ui {

// A sprite's picture: a texture and the part of it, normalised from its lower left.
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    Rect uv{0, 0, 1, 1};
    int border = 0;  // texture pixels at each edge that a sliced sprite keeps unstretched
};

// The images sprites name, per engine. An atlas is a content file "<atlas>.json":
// {"image": "hud.png", "sprites": {"button": [x, y, width, height], ...}}, the image beside it
// and the rectangles in pixels from its top-left corner, as image editors count; a fifth number
// is the picture's border for slicing (see Sprite). Atlas images are mipmapped, as their pictures
// are drawn smaller than they are stored. A sprite without an atlas names an image file of the
// content ("UI/logo.png"). Either can also be added from code.
class SpriteLibrary final : public EngineModule {
public:
    static SpriteLibrary& Current();

    void AddAtlas(const std::string& atlas, std::shared_ptr<Texture> image, const std::map<std::string, PixelRect>& sprites,
                  const std::map<std::string, int>& borders = {});
    void AddImage(const std::string& name, std::shared_ptr<Texture> image);
    // None (logged once per name) when nothing of that name can be found.
    std::optional<SpriteFrame> Find(std::string_view atlas, std::string_view sprite);

private:
    using Atlas = std::map<std::string, SpriteFrame, std::less<>>;
    bool LoadAtlas(const std::string& atlas);
    bool LoadImage(const std::string& name);
    void ReportMissing(const std::string& what);

    std::map<std::string, Atlas, std::less<>> atlases_;
    std::map<std::string, SpriteFrame, std::less<>> images_;
    std::set<std::string, std::less<>> missing_;
};

}  // namespace ui
