/*
 * Paints a texture over a framebuffer with one oversized triangle, either copied plainly or
 * smoothed along its edges. Stretch takes a texture and a rectangle from the caller. PostFilter
 * keeps its own offscreen target: begin binds it, the caller draws the frame, and finish reads its
 * colour texture onto framebuffer 0. Both need a current GL context and a successful init first,
 * and both leave depth testing and blending off.
 */
#include "post_filter.h"

#include "gl_util.h"

namespace sandtomb::frontend {

namespace {
// One triangle that covers the window.
const char* kVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Where the corners around a pixel differ enough in brightness, the pixel is
// blended along the edge: the direction of least change, found from the
// corners, with two taps near and two further out; the wider blend is kept
// unless it strays outside the brightness of the neighbourhood.
const char* kFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uImage;
uniform vec2 uTexel;
in vec2 vUv;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 at(vec2 uv) { return texture(uImage, uv).rgb; }
void main() {
  vec3 c = at(vUv);
  float lc = luma(c);
  float lnw = luma(at(vUv + vec2(-1.0, 1.0) * uTexel));
  float lne = luma(at(vUv + vec2(1.0, 1.0) * uTexel));
  float lsw = luma(at(vUv + vec2(-1.0, -1.0) * uTexel));
  float lse = luma(at(vUv + vec2(1.0, -1.0) * uTexel));
  float lo = min(lc, min(min(lnw, lne), min(lsw, lse)));
  float hi = max(lc, max(max(lnw, lne), max(lsw, lse)));
  if (hi - lo < max(0.03, hi * 0.1)) {
    fragColor = vec4(c, 1.0);
    return;
  }
  vec2 dir = vec2((lsw + lse) - (lnw + lne), (lnw + lsw) - (lne + lse));
  float damp = max((lnw + lne + lsw + lse) * 0.03, 1.0 / 128.0);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + damp), vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 nearBlend = 0.5 * (at(vUv - dir / 6.0) + at(vUv + dir / 6.0));
  vec3 wideBlend = 0.5 * nearBlend + 0.25 * (at(vUv - dir * 0.5) + at(vUv + dir * 0.5));
  float lw = luma(wideBlend);
  fragColor = vec4(lw < lo || lw > hi ? nearBlend : wideBlend, 1.0);
}
)";
}  // namespace

// Alpha is written as 1 whatever the source holds. The smoothing of a stretched picture comes from
// the texture's own filter, which OffscreenTarget sets to linear.
constexpr const char* kCopy = R"(#version 300 es
precision mediump float;
uniform sampler2D uImage;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uImage, vUv).rgb, 1.0); }
)";

// The vertex array stays without attributes because the shader works out its corners from
// gl_VertexID: 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), which covers the whole clip square.
bool Stretch::init() {
  program_ = buildProgram(kVertex, kCopy, "stretch");
  if (!program_) return false;
  uImage_ = glGetUniformLocation(program_, "uImage");
  glGenVertexArrays(1, &vao_);
  return true;
}

// GL ignores the name 0 when deleting, so this may also follow a failed init or an earlier
// shutdown.
void Stretch::shutdown() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
  vao_ = program_ = 0;
}

// The viewport squeezes the triangle into the rectangle and clipping cuts off the rest, so pixels
// outside it keep their contents. The viewport stays on that rectangle afterwards.
void Stretch::draw(GLuint texture, int x, int y, int width, int height) {
  glViewport(x, y, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(uImage_, 0);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

bool PostFilter::init() {
  program_ = buildProgram(kVertex, kFragment, "edge filter");
  if (!program_) return false;
  uImage_ = glGetUniformLocation(program_, "uImage");
  uTexel_ = glGetUniformLocation(program_, "uTexel");
  glGenVertexArrays(1, &vao_);
  return true;
}

void PostFilter::shutdown() {
  target_.release();
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
  vao_ = program_ = 0;
}

// Zeroing the names and the size makes the next bind build everything again.
void OffscreenTarget::release() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

// Storage is made anew only when the size changes, under the same GL names. At an unchanged size
// the old picture is still there, so the caller has to clear it.
GLuint OffscreenTarget::bind(int width, int height) {
  if (width == width_ && height == height_ && fbo_) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return fbo_;
  }
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &colour_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has a single level. GL's default minifying filter expects mipmaps and would leave
  // it incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Filter taps that fall past the border repeat the edge pixel instead of wrapping to the
  // opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    release();
    return 0;
  }
  // The size is recorded only once the framebuffer is complete, so a failed attempt is tried again
  // at the next bind.
  width_ = width;
  height_ = height;
  return fbo_;
}

GLuint PostFilter::begin(int width, int height) { return target_.bind(width, height); }

// The size comes from the target, so begin must have succeeded for this frame; a released target
// would give a width of 0 and a division by zero below.
void PostFilter::finish() {
  const int width = target_.width(), height = target_.height();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target_.colour());
  glUniform1i(uImage_, 0);
  // One pixel's step in texture coordinates: 1/800 = 0.00125 for a target 800 wide.
  glUniform2f(uTexel_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace sandtomb::frontend
