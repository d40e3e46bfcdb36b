// Building GL programs from GLSL source (internal to the GL renderer).
#pragma once

#include <GLES3/gl32.h>

#include <initializer_list>
#include <string>

namespace fb::gl {

/// One compiled shader stage, or 0 with the compiler's log in `err`.
inline GLuint compileStage(GLenum type, const std::string& src, std::string& err) {
    GLuint sh = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(sh, 1, &p, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (ok) return sh;
    char buf[2048] = {};
    glGetShaderInfoLog(sh, sizeof(buf) - 1, nullptr, buf);
    err = buf;
    glDeleteShader(sh);
    return 0;
}

/// The stages linked into a program (the stages are deleted either way), or
/// 0 with the linker's log in `err`.
inline GLuint linkStages(std::initializer_list<GLuint> stages, std::string& err) {
    GLuint p = glCreateProgram();
    for (GLuint s : stages)
        glAttachShader(p, s);
    glLinkProgram(p);
    for (GLuint s : stages)
        glDeleteShader(s);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    char buf[2048] = {};
    glGetProgramInfoLog(p, sizeof(buf) - 1, nullptr, buf);
    err = buf;
    glDeleteProgram(p);
    return 0;
}

} // namespace fb::gl
