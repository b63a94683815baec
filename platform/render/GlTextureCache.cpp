/*
 * Keeps a GPU copy of each texture in one map of entries, keyed by object id. Get uploads pixels
 * when the texture's version differs from the one stored, while BindAsTarget turns an entry into a
 * framebuffer whose colour Get then returns. Both stamp the entry with the frame number, and Prune
 * drops entries whose stamp is too old. The calls change the current GL bindings and do not
 * restore them.
 */
#include "platform/render/GlTextureCache.h"

#include "platform/engine/Log.h"

namespace {

constexpr uint64_t PruneAfterFrames = 300;

// Slot in the high half, generation in the low: slot 3, generation 2 gives 0x0000000300000002. Ids
// that share a slot but differ in generation thus get separate entries.
uint64_t KeyOf(const Object& object)
{
    const ObjectId id = object.Id();
    return (static_cast<uint64_t>(id.slot) << 32) | id.generation;
}

// Acts on the texture currently bound, so bind first. Without mipmaps the minifying filter must
// not be a mipmap one, or GL treats the texture as incomplete.
void SetSampling(TextureWrap wrapMode, bool bilinear, bool mipmaps)
{
    const GLint wrap = wrapMode == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    const GLint magnify = bilinear ? GL_LINEAR : GL_NEAREST;
    const GLint minify = mipmaps ? (bilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : magnify;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
}

}  // namespace

GLuint GlTextureCache::Get(const Texture& texture, uint64_t frame)
{
    Entry& entry = entries_[KeyOf(texture)];
    entry.lastUsedFrame = frame;
    // A target's picture lives on the GPU; uploading the CPU pixels here would overwrite what was
    // drawn.
    if (entry.framebuffer) return entry.texture.Get();
    if (entry.version != texture.Version()) {
        Upload(texture, entry);
        entry.version = texture.Version();
    }
    return entry.texture.Get();
}

void GlTextureCache::Upload(const Texture& texture, Entry& entry)
{
    if (!entry.texture) entry.texture = MakeGlTexture();
    glBindTexture(GL_TEXTURE_2D, entry.texture.Get());
    // Both keep rows bottom first, so the pixels go up as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.Pixels32().data());
    if (texture.HasMipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    SetSampling(texture.wrap, texture.bilinearFilter, texture.HasMipmaps());
    entry.width = texture.Width();
    entry.height = texture.Height();
}

void GlTextureCache::BindAsTarget(const Texture& texture, uint64_t frame)
{
    Entry& entry = entries_[KeyOf(texture)];
    entry.lastUsedFrame = frame;
    // A first use as target, or a changed size, replaces the GL texture, so a name fetched from
    // Get before this call may be stale.
    if (!entry.framebuffer || entry.width != texture.Width() || entry.height != texture.Height()) {
        entry.texture = MakeGlTexture();
        glBindTexture(GL_TEXTURE_2D, entry.texture.Get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetSampling(TextureWrap::Clamp, true, false);
        entry.depth = MakeGlRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, entry.depth.Get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, texture.Width(), texture.Height());
        entry.framebuffer = MakeGlFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer.Get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry.texture.Get(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, entry.depth.Get());
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render: the target texture '", texture.name, "' cannot be drawn into");
        // Recorded even after a failed check, so the next call at this size neither rebuilds nor
        // logs again.
        entry.width = texture.Width();
        entry.height = texture.Height();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, entry.framebuffer.Get());
}

GLuint GlTextureCache::White()
{
    if (!white_) {
        white_ = MakeGlTexture();
        const unsigned char pixel[4] = {255, 255, 255, 255};
        glBindTexture(GL_TEXTURE_2D, white_.Get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_.Get();
}

void GlTextureCache::Prune(uint64_t frame)
{
    // An entry last used in frame 100 survives frame 400 and goes in frame 401. Adding on the left
    // avoids the unsigned wrap that frame - 300 would give in early frames.
    std::erase_if(entries_, [frame](const auto& item) { return item.second.lastUsedFrame + PruneAfterFrames < frame; });
}
