#include "platform/render/GlHandles.h"

#include "platform/engine/Log.h"

#include <string>

namespace {

GLuint CompileShader(GLenum stage, const char* source, const char* label)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    std::string log(4096, '\0');
    GLsizei length = 0;
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), &length, log.data());
    log.resize(static_cast<size_t>(length));
    Log::Error("render: shader '", label, "' does not compile: ", log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* label)
{
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, label);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, label);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return {};
    }
    GlProgram program(glCreateProgram());
    glAttachShader(program.Get(), vertex);
    glAttachShader(program.Get(), fragment);
    glLinkProgram(program.Get());
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Get(), GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::string log(4096, '\0');
        GLsizei length = 0;
        glGetProgramInfoLog(program.Get(), static_cast<GLsizei>(log.size()), &length, log.data());
        log.resize(static_cast<size_t>(length));
        Log::Error("render: shader '", label, "' does not link: ", log);
        return {};
    }
    return program;
}
