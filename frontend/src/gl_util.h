// Small OpenGL ES 3 helpers.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace sandtomb::frontend {

// Compiles and links a program; on failure writes the log to stderr and
// returns 0.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, const std::string& what);

}  // namespace sandtomb::frontend
