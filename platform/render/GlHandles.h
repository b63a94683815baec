#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <initializer_list>
#include <utility>

// Owners of OpenGL names. They delete their object when they go; the render world is torn
// down before the screen, so the context is still current then.
template <void (*Delete)(GLuint)> class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    ~GlName() { Reset(); }
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept
    {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    GLuint Get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void Reset()
    {
        if (name_) Delete(name_);
        name_ = 0;
    }

private:
    GLuint name_ = 0;
};

namespace GlDelete {
inline void Buffer(GLuint name) { glDeleteBuffers(1, &name); }
inline void VertexArray(GLuint name) { glDeleteVertexArrays(1, &name); }
inline void Texture(GLuint name) { glDeleteTextures(1, &name); }
inline void Framebuffer(GLuint name) { glDeleteFramebuffers(1, &name); }
inline void Renderbuffer(GLuint name) { glDeleteRenderbuffers(1, &name); }
inline void Program(GLuint name) { glDeleteProgram(name); }
}  // namespace GlDelete

using GlBuffer = GlName<GlDelete::Buffer>;
using GlVertexArray = GlName<GlDelete::VertexArray>;
using GlTexture = GlName<GlDelete::Texture>;
using GlFramebuffer = GlName<GlDelete::Framebuffer>;
using GlRenderbuffer = GlName<GlDelete::Renderbuffer>;
using GlProgram = GlName<GlDelete::Program>;

inline GlBuffer MakeGlBuffer()
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}
inline GlVertexArray MakeGlVertexArray()
{
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}
inline GlTexture MakeGlTexture()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(name);
}
inline GlFramebuffer MakeGlFramebuffer()
{
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    return GlFramebuffer(name);
}
inline GlRenderbuffer MakeGlRenderbuffer()
{
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    return GlRenderbuffer(name);
}

// Compiles and links a vertex and fragment shader; an empty program (and a logged reason) on failure.
GlProgram BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* label);
// The same with several shaders per stage: one of each holds main, the others functions it declares.
GlProgram BuildGlProgram(std::initializer_list<const char*> vertexSources, std::initializer_list<const char*> fragmentSources,
                         const char* label);
