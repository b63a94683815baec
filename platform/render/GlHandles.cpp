/*
 * Compiles shader sources and links them into a program held by an owning handle. Each source
 * becomes a shader object of its stage; if one fails, or the link does, the reason is logged under
 * the caller's label and an empty handle comes back, so callers need only test the result.
 */
#include "platform/render/GlHandles.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <string>
#include <vector>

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
    // The reported length leaves out the terminating zero, so this cuts the buffer to the text
    // itself; a log longer than the buffer arrives truncated.
    log.resize(static_cast<size_t>(length));
    Log::Error("render: shader '", label, "' does not compile: ", log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* label)
{
    return BuildGlProgram({vertexSource}, {fragmentSource}, label);
}

GlProgram BuildGlProgram(std::initializer_list<const char*> vertexSources, std::initializer_list<const char*> fragmentSources,
                         const char* label)
{
    std::vector<GLuint> shaders;
    for (const char* source : vertexSources) shaders.push_back(CompileShader(GL_VERTEX_SHADER, source, label));
    for (const char* source : fragmentSources) shaders.push_back(CompileShader(GL_FRAGMENT_SHADER, source, label));
    const auto deleteShaders = [&shaders] {
        for (GLuint shader : shaders)
            if (shader) glDeleteShader(shader);
    };
    // The check waits until each source has been compiled, so one run logs the errors of all the
    // broken ones. A 0 marks a shader that failed.
    if (std::find(shaders.begin(), shaders.end(), 0u) != shaders.end()) {
        deleteShaders();
        return {};
    }
    GlProgram program(glCreateProgram());
    for (GLuint shader : shaders) glAttachShader(program.Get(), shader);
    glLinkProgram(program.Get());
    // OpenGL only flags an attached shader for deletion and frees it along with the program, so
    // this is right whether or not the link succeeded.
    deleteShaders();
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Get(), GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::string log(4096, '\0');
        GLsizei length = 0;
        glGetProgramInfoLog(program.Get(), static_cast<GLsizei>(log.size()), &length, log.data());
        log.resize(static_cast<size_t>(length));
        Log::Error("render: shader '", label, "' does not link: ", log);
        // The local handle deletes the unlinked program as it goes out of scope.
        return {};
    }
    return program;
}
