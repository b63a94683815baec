#pragma once

#include "platform/render/GlHandles.h"

// Where the screen's frame is drawn: straight into the window when it is drawn at the window's
// size without multisampling, else into offscreen buffers that are resolved and stretched over
// the window at the end. Screen reads always see the frame at the rendering resolution.
class GlScreenTarget {
public:
    void Prepare(int width, int height, int windowWidth, int windowHeight, int samples);

    GLuint DrawFramebuffer() const { return drawFramebuffer_.Get(); }
    // Where finished pixels are read from; valid after Finish.
    GLuint ReadFramebuffer() const { return resolveFramebuffer_ ? resolveFramebuffer_.Get() : drawFramebuffer_.Get(); }
    GLenum ReadBuffer() const { return ReadFramebuffer() ? GL_COLOR_ATTACHMENT0 : GL_BACK; }

    // Resolves the samples and puts the frame in the window.
    void Finish();

private:
    GlFramebuffer drawFramebuffer_;
    GlRenderbuffer drawColor_;
    GlRenderbuffer drawDepth_;
    GlFramebuffer resolveFramebuffer_;
    GlRenderbuffer resolveColor_;
    int width_ = 0;
    int height_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int samples_ = -1;
};
