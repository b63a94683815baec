/*
 * Allocates the offscreen buffers a frame is drawn into and copies the result to the window.
 * Prepare picks the path for the coming frame, and Finish acts on what it left: with no draw
 * framebuffer the frame is already in the window's own buffer, otherwise it is resolved if
 * multisampled and then blitted across. Both leave framebuffer 0 bound whenever they touch the
 * bindings.
 */
#include "platform/render/GlScreenTarget.h"

#include <algorithm>

namespace {

GlRenderbuffer MakeStorage(GLenum format, int width, int height, int samples)
{
    GlRenderbuffer buffer = MakeGlRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, buffer.Get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    return buffer;
}

GlFramebuffer MakeFramebuffer(const GlRenderbuffer& color, const GlRenderbuffer* depth)
{
    GlFramebuffer framebuffer = MakeGlFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.Get());
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->Get());
    return framebuffer;
}

}  // namespace

void GlScreenTarget::Prepare(int width, int height, int windowWidth, int windowHeight, int samples)
{
    GLint maximumSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maximumSamples);
    // Asking for more samples than GL_MAX_SAMPLES is a GL error and would leave the buffer without
    // storage.
    samples = std::clamp(samples, 0, static_cast<int>(maximumSamples));
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    // The window may change while size and samples do not: 1280x720 drawn directly has no
    // framebuffer, so a window grown to 1920x1080 fails this test and gets buffers.
    if (width == width_ && height == height_ && samples == samples_ && (drawFramebuffer_ || (width == windowWidth && height == windowHeight && samples == 0)))
        return;
    width_ = width;
    height_ = height;
    samples_ = samples;
    drawFramebuffer_.Reset();
    // ReadFramebuffer prefers this one, so a stale one would be read after multisampling is turned
    // off.
    resolveFramebuffer_.Reset();
    if (width == windowWidth && height == windowHeight && samples == 0) return;

    drawColor_ = MakeStorage(GL_RGBA8, width, height, samples);
    drawDepth_ = MakeStorage(GL_DEPTH_COMPONENT24, width, height, samples);
    drawFramebuffer_ = MakeFramebuffer(drawColor_, &drawDepth_);
    if (samples > 0) {
        resolveColor_ = MakeStorage(GL_RGBA8, width, height, 0);
        resolveFramebuffer_ = MakeFramebuffer(resolveColor_, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlScreenTarget::Finish()
{
    if (!drawFramebuffer_) return;
    // A multisampled blit cannot scale, so samples are resolved at equal size before any
    // stretching.
    if (resolveFramebuffer_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_.Get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_.Get());
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ReadFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool stretched = width_ != windowWidth_ || height_ != windowHeight_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth_, windowHeight_, GL_COLOR_BUFFER_BIT,
                      stretched ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
