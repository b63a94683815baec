/*
 * Reads the trailer table and loads the generated picture for each row, checking its size, its
 * clear bottom corners and that something is drawn on it. The loaded pictures are collected with
 * their id and length, then compared in pairs: no two may have the same pixels, and a clearly
 * longer trailer must cover more columns. The pairs need the full list, so the loading loop has to
 * finish first.
 */
#include "platform/render/Texture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Picture {
    int id = 0;
    double length = 0;
    std::shared_ptr<Texture> texture;
};

// The columns from the first to the last with any opaque pixel.
int OpaqueExtent(const Texture& texture)
{
    // Both start out of range so that the first opaque pixel replaces them; with no opaque pixel
    // last stays below first and the result is 0. Opaque columns 10 and 14 give 14 - 10 + 1 = 5,
    // clear columns between them included.
    int first = texture.Width(), last = -1;
    for (int y = 0; y < texture.Height(); ++y) {
        for (int x = 0; x < texture.Width(); ++x) {
            if (texture.GetPixel32(x, y).a == 0) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return last < first ? 0 : last - first + 1;
}

// The job board's trailer pictures: one per trailer of the table, drawn to one scale.
TEST(TrailerPicturesTest, EveryTrailerHasItsOwnPictureDrawnToOneScale)
{
    std::ifstream file(std::string(GAME_CONTENT_DIR) + "/data/trailers.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    std::vector<Picture> pictures;
    for (const nlohmann::json& row : table["trailers"]) {
        const int id = row["id"].get<int>();
        SCOPED_TRACE("trailer " + std::to_string(id));
        const std::string path = std::string(GAME_GENERATED_CONTENT_DIR) + "/resources/Trailers_Pics/trailer" +
                                 std::to_string(id) + ".png";
        std::shared_ptr<Texture> texture = Texture::LoadFile(path);
        ASSERT_TRUE(texture) << path;
        EXPECT_EQ(texture->Width(), 128);
        EXPECT_EQ(texture->Height(), 48);
        // A transparent background, so the row's colour shows around the trailer.
        EXPECT_EQ(texture->GetPixel32(0, texture->Height() - 1).a, 0);
        EXPECT_EQ(texture->GetPixel32(texture->Width() - 1, texture->Height() - 1).a, 0);
        EXPECT_GT(OpaqueExtent(*texture), 0);
        // The third entry of size serves as the length. The texture is moved away here, so the
        // checks that use it must come before.
        pictures.push_back({id, row["size"][2].get<double>(), std::move(texture)});
    }
    ASSERT_EQ(pictures.size(), 21u);

    for (const Picture& a : pictures) {
        for (const Picture& b : pictures) {
            // Takes each pair once and skips a picture against itself.
            if (a.id >= b.id) continue;
            EXPECT_NE(a.texture->Pixels32(), b.texture->Pixels32()) << "trailers " << a.id << " and " << b.id;
            // A trailer a metre longer reads longer.
            const Picture& longer = a.length > b.length ? a : b;
            const Picture& shorter = a.length > b.length ? b : a;
            // Lengths up to a metre apart are left uncompared: 12 and 12.8 may draw equally wide,
            // 12 and 13.5 may not.
            if (longer.length > shorter.length + 1) {
                EXPECT_GT(OpaqueExtent(*longer.texture), OpaqueExtent(*shorter.texture)) << longer.id << " vs " << shorter.id;
            }
        }
    }
}

} // namespace
