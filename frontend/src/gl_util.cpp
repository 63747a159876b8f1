/*
 * Turns a pair of shader sources into a linked program, printing the log of a failed step under
 * the caller's label and handing back 0.
 */
#include "gl_util.h"

#include <cstdio>
#include <vector>

namespace sandtomb::frontend {

namespace {
GLuint compile(GLenum type, const char* src, const std::string& what) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // A reported length of 0 still gets one zeroed byte, so the print below has a terminated
    // string.
    std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    std::fprintf(stderr, "sandtomb: %s shader: %s\n", what.c_str(), log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLuint buildProgram(const char* vs, const char* fs, const std::string& what) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, what);
  // Compiled before either result is checked, so one run reports the errors of both shaders.
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, what);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    std::fprintf(stderr, "sandtomb: %s program: %s\n", what.c_str(), log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace sandtomb::frontend
