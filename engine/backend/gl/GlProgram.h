#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <functional>
#include <map>

namespace engine {

// One linked GLSL ES 3.00 program and its uniform locations, looked up once.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False, with the compiler's or linker's log in `error`, when the
    // sources do not build.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error);

    GLuint Id() const { return m_Program; }
    // -1 when the program has no such (active) uniform.
    GLint Uniform(const char* name);
    // The context that held the program is gone: forget it, deleting
    // nothing (its name may be another object's in a new context).
    void Abandon();

private:
    GLuint m_Program = 0;
    // Found by the name as given, without making a string of it each frame.
    std::map<std::string, GLint, std::less<>> m_Uniforms;
};

} // namespace engine
