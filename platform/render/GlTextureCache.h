#pragma once

#include "platform/render/GlHandles.h"
#include "platform/render/Texture.h"

#include <cstdint>
#include <unordered_map>

// GPU copies of textures, and the framebuffers of textures cameras draw into.
class GlTextureCache {
public:
    // The GL texture to sample; a render target's is its framebuffer's colour.
    GLuint Get(const Texture& texture, uint64_t frame);
    // Binds the framebuffer that draws into the texture, made or resized as needed.
    void BindAsTarget(const Texture& texture, uint64_t frame);
    // A 1x1 white texture for untextured draws, so one shader serves both.
    GLuint White();
    void Prune(uint64_t frame);

private:
    struct Entry {
        uint64_t version = 0;
        uint64_t lastUsedFrame = 0;
        int width = 0;
        int height = 0;
        GlTexture texture;
        GlFramebuffer framebuffer;
        GlRenderbuffer depth;
    };
    static void Upload(const Texture& texture, Entry& entry);

    std::unordered_map<uint64_t, Entry> entries_;
    GlTexture white_;
};
