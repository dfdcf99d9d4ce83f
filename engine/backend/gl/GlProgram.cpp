/*
 * Compiles and links a vertex and a fragment shader into one program and remembers its uniform
 * locations. Build works on local names and replaces the held program only after a successful
 * link, so a failed rebuild leaves the old one usable. Uniform then asks GL once for each name and
 * answers from the map afterwards.
 */
#include "engine/backend/gl/GlProgram.h"

#include <sstream>
#include <vector>

namespace engine {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing zero. An empty log still gets one byte, so
    // `text.data()` is always a valid string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Returns 0 on failure with the shader already deleted, so the caller cleans up only what it made
// earlier.
GLuint Compile(GLenum stage, const char* source, std::string_view name, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::ostringstream out;
        out << "the " << (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") << " shader of '" << name
            << "' does not compile: " << ShaderLog(shader);
        error = out.str();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (m_Program) glDeleteProgram(m_Program);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vertex) return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "the shaders of '" + std::string(name) + "' do not link: " + ProgramLog(program);
        glDeleteProgram(program);
        return false;
    }
    if (m_Program) glDeleteProgram(m_Program);
    m_Program = program;
    // Locations belong to one linked program, so the old ones could point at the wrong uniforms.
    m_Uniforms.clear();
    return true;
}

void GlProgram::Abandon() {
    m_Program = 0;
    m_Uniforms.clear();
}

GLint GlProgram::Uniform(const char* name) {
    auto it = m_Uniforms.find(name);
    if (it != m_Uniforms.end()) return it->second;
    const GLint location = glGetUniformLocation(m_Program, name);
    // A location of -1 is remembered too, so an absent uniform is not looked up again.
    m_Uniforms.emplace(name, location);
    return location;
}

} // namespace engine
