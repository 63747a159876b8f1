/*
 * Draws a scene's renderables as instanced meshes, first into a depth map seen from the sun and
 * then in colour with that map as shadow. prepare gathers instances, bounds and matrices into
 * frame_ and compares a signature with the one last drawn, so a caller can skip unchanged frames.
 * draw uploads that data and runs both passes, redoing the shadow map only when its contents would
 * differ. init must come before draw, and each draw or clear uses what the latest prepare left in
 * frame_.
 */
#include "scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <numbers>
#include <string>

#include "engine/components.h"
#include "game/ui/motion.h"
#include "gl_util.h"
#include "meshes.h"

namespace sandtomb::frontend {

namespace {
// Sixteen floats of matrix, four of tint and four of animation. The count must agree with shader
// attributes 4 to 9 and with the stride in bindInstances.
constexpr int kInstanceFloats = 24;  // model matrix, tint, animation

// A walking mummy, the same in the picture and in its shadow: its body
// swings about the hip (aSwing: how far it may swing, the hip's height) and
// hops at each step, by the walk's phase and amount (aAnim.x, aAnim.y).
const char* kWalk = R"(
vec3 walked(vec3 p, vec2 swing, vec4 anim) {
  float amount = anim.y;
  if (amount <= 0.0) return p;
  float ang = swing.x * amount * 0.55 * sin(anim.x);
  float c = cos(ang), s = sin(ang);
  float y = p.y - swing.y;
  p = vec3(p.x, swing.y + y * c - p.z * s, y * s + p.z * c);
  p.y += amount * 0.18 * abs(sin(anim.x));
  return p;
}
)";

// A vertex shader with the walk put in after its first line (the version).
std::string withWalk(const char* shader) {
  // The version directive has to stay the first line of a shader, so the function goes in right
  // after the first line break.
  std::string s = shader;
  s.insert(s.find('\n') + 1, kWalk);
  return s;
}

// The vertex colour's alpha picks the mode: negative marks an outline, zero keeps the vertex's own
// colour, and a positive value takes the instance tint, if it has one, multiplied by that alpha.
// The tile shade comes from the tile's origin, so it is constant across a tile and lies between
// 0.95 and 1.03.
const char* kVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=1) in vec3 aNormal;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aSwing;
layout(location=4) in vec4 aM0;
layout(location=5) in vec4 aM1;
layout(location=6) in vec4 aM2;
layout(location=7) in vec4 aM3;
layout(location=8) in vec4 aTint;
layout(location=9) in vec4 aAnim;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vColor;
out vec4 vLightPos;
out vec3 vWorld;
out float vGrid;
out float vOutline;
void main() {
  mat4 M = mat4(aM0, aM1, aM2, aM3);
  vOutline = aColor.a < 0.0 ? 1.0 : 0.0;
  vec4 w = M * vec4(walked(aPos, aSwing, aAnim), 1.0);
  vWorld = w.xyz;
  vNormal = normalize(mat3(M) * aNormal);
  bool tinted = aColor.a > 0.0 && aTint.a > 0.5;
  vColor = tinted ? aTint.rgb * aColor.a : aColor.rgb;
  // Tiles: a shade per cell from where the tile stands.
  vGrid = aAnim.z > 0.0 ? 0.95 + 0.08 * fract(sin(dot(floor(aM3.xz * 0.1), vec2(12.9898, 78.233))) * 43758.5453) : 0.0;
  vLightPos = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// Points outside the shadow map count as lit. Grid cells are 10 world units wide, and the border
// starts to darken 0.4 units from a cell's edge, where f reaches 0.92, down to 78 percent of the
// brightness.
const char* kFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec3 vColor;
in vec4 vLightPos;
in vec3 vWorld;
in float vGrid;
in float vOutline;
uniform vec3 uLightDir;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
out vec4 fragColor;
void main() {
  // A piece's outline: the far side of its shell, round its edges.
  if (vOutline > 0.5) {
    if (gl_FrontFacing) discard;
    fragColor = vec4(vColor, 1.0);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 lp = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  float lit = 1.0;
  if (lp.x > 0.0 && lp.x < 1.0 && lp.y > 0.0 && lp.y < 1.0 && lp.z < 1.0) {
    // Two filtered taps a texel apart, across the sun's diagonal: a soft
    // edge without steps, at half the cost of four (a phone's screen has
    // millions of these pixels).
    float z = lp.z - 0.0015, d = uShadowTexel;
    lit = 0.5 * (texture(uShadow, vec3(lp.xy + vec2(-d, d), z)) + texture(uShadow, vec3(lp.xy + vec2(d, -d), z)));
  }
  float sun = max(dot(n, uLightDir), 0.0) * lit;
  float sky = 0.5 + 0.5 * n.y;
  vec3 ambient = mix(vec3(0.42, 0.30, 0.22), vec3(0.60, 0.55, 0.52), sky);
  vec3 c = vColor * (ambient * 0.85 + vec3(1.0, 0.90, 0.75) * sun * 0.85);
  if (vGrid > 0.0) {
    // Cell borders, and a little variation from cell to cell (vGrid).
    vec2 f = abs(fract(vWorld.xz * 0.1) - 0.5) * 2.0;
    float line = smoothstep(0.92, 0.985, max(f.x, f.y));
    c *= vGrid * (1.0 - 0.22 * line);
  }
  fragColor = vec4(c, 1.0);
}
)";

// Attribute locations must match those of the scene shader, since both passes draw from the same
// vertex arrays. The walk is applied here too, or a shadow would stand still under a moving piece.
const char* kShadowVertex = R"(#version 300 es
layout(location=0) in vec3 aPos;
layout(location=2) in vec4 aColor;
layout(location=3) in vec2 aSwing;
layout(location=4) in vec4 aM0;
layout(location=5) in vec4 aM1;
layout(location=6) in vec4 aM2;
layout(location=7) in vec4 aM3;
layout(location=9) in vec4 aAnim;
uniform mat4 uViewProj;
void main() {
  gl_Position = uViewProj * mat4(aM0, aM1, aM2, aM3) * vec4(walked(aPos, aSwing, aAnim), 1.0);
  // Outlines cast no shadow: put behind the near plane.
  if (aColor.a < 0.0) gl_Position = vec4(0.0, 0.0, -2.0, 1.0);
}
)";

// Nothing is written by hand: the pass has no colour buffer, and depth is stored without the
// shader's help.
const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// White stands for no tint, so such a renderable keeps the colours built into its mesh.
bool isWhite(const engine::Color& c) { return c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f; }

// A walking animation is on while the object, or the model's owner, has an
// animator whose "Move" is set.
bool animatorMoving(const engine::Object& o) {
  // The nearest animator up the parent chain decides alone. If its flag is off, those further up
  // are not asked.
  for (const engine::Object* p = &o; p; p = p->parent())
    if (auto* a = p->getComponent<engine::Animator>()) return a->getBool("Move");
  return false;
}

// Camera space: x right, y up, z forward (into the screen).
glm::mat4 viewMatrix(const engine::Mat3& r, engine::Vec3 pos) {
  // The columns of the rotation are the camera's axes. They become the rows of the view matrix,
  // which inverts the rotation.
  glm::vec3 right{r.m[0][0], r.m[1][0], r.m[2][0]};
  glm::vec3 up{r.m[0][1], r.m[1][1], r.m[2][1]};
  glm::vec3 fwd{r.m[0][2], r.m[1][2], r.m[2][2]};
  glm::vec3 p{pos.x, pos.y, pos.z};
  glm::mat4 v(1.0f);
  for (int i = 0; i < 3; ++i) {
    v[i][0] = right[i];
    v[i][1] = up[i];
    v[i][2] = fwd[i];
  }
  // Moves the eye to the origin: with the eye at z = -10 looking along +z, a point at the origin
  // ends up 10 units ahead.
  v[3][0] = -glm::dot(right, p);
  v[3][1] = -glm::dot(up, p);
  v[3][2] = -glm::dot(fwd, p);
  return v;
}

// The engine's projection as a matrix, for a camera looking along +z:
// clip = (sx x + tx z, sy y + ty z, depth, z).
glm::mat4 projectionMatrix(const engine::CameraProjection& cp) {
  // Maps near to -1 and far to 1 after the division by z. With n = 1 and f = 3 the depth row is 2z
  // - 3, giving -1/1 at the near plane and 3/3 at the far one. The two planes must differ.
  const float n = cp.nearPlane, f = cp.farPlane;
  glm::mat4 p(0.0f);
  p[0][0] = cp.sx;
  p[2][0] = cp.tx;
  p[1][1] = cp.sy;
  p[2][1] = cp.ty;
  p[2][2] = (f + n) / (f - n);
  p[3][2] = -2.0f * f * n / (f - n);
  p[2][3] = 1.0f;
  return p;
}
}  // namespace

// Returns false when a program fails to build or the shadow framebuffer is incomplete. GL objects
// made before that point stay until shutdown.
bool SceneRenderer::init() {
  program_ = buildProgram(withWalk(kVertex).c_str(), kFragment, "scene");
  shadowProgram_ = buildProgram(withWalk(kShadowVertex).c_str(), kShadowFragment, "shadow");
  if (!program_ || !shadowProgram_) return false;
  uViewProj_ = glGetUniformLocation(program_, "uViewProj");
  uLightViewProj_ = glGetUniformLocation(program_, "uLightViewProj");
  uLightDir_ = glGetUniformLocation(program_, "uLightDir");
  uShadow_ = glGetUniformLocation(program_, "uShadow");
  uShadowTexel_ = glGetUniformLocation(program_, "uShadowTexel");
  uShadowViewProj_ = glGetUniformLocation(shadowProgram_, "uViewProj");
  glGenBuffers(1, &instanceVbo_);

  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  // Together with the compare mode set below, linear filtering blends comparison results rather
  // than depths, which gives the shader its soft shadow edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // The framebuffer has depth only, so colour drawing and reading are switched off.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

// The flag has its own cache so that prepare can ask for it without creating GL buffers. A mesh is
// therefore built once here and once more when mesh() uploads it.
bool SceneRenderer::meshWalks(const std::string& name) {
  auto it = walks_.find(name);
  if (it == walks_.end()) it = walks_.emplace(name, buildMesh(name).walks).first;
  return it->second;
}

void SceneRenderer::shutdown() {
  for (auto& [name, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
  }
  meshes_.clear();
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  glDeleteProgram(program_);
  glDeleteProgram(shadowProgram_);
}

// Uploads a mesh the first time it is drawn and keeps it until shutdown. The returned reference
// stays valid while others are added, because map entries do not move.
SceneRenderer::Mesh& SceneRenderer::mesh(const std::string& name) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second;
  MeshData data = buildMesh(name);
  Mesh m;
  m.count = static_cast<GLsizei>(data.vertices.size());
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, swing)));
  // These six attributes advance once per instance rather than per vertex. Their pointers are left
  // to bindInstances, since they depend on the run being drawn.
  for (GLuint a = 4; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return meshes_.emplace(name, m).first->second;
}

// The start of a run is put into the attribute pointers, as the draw call takes no first instance.
// For a run at float 48, attribute 5 begins at byte (48 + 4) * 4 = 208. This has to be repeated
// before each draw, because runs share one buffer.
void SceneRenderer::bindInstances(Mesh& m, std::size_t firstFloat) {
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  for (GLuint a = 0; a < 6; ++a) {
    std::size_t off = (firstFloat + a * 4) * sizeof(float);
    glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
  }
}

bool SceneRenderer::prepare(engine::Engine& e, const View& view) {
  Frame& f = frame_;
  const int width = view.width, height = view.height;
  f.width = width;
  f.height = height;
  engine::Camera* cam = engine::mainCamera(e);
  engine::Color bg = cam ? cam->background : engine::Color{};
  // A background equal to the engine's default is treated as not chosen.
  if (!cam || bg == engine::Camera{}.background) bg = {0.60f, 0.44f, 0.28f, 1};  // warm dune sand instead of the plain default
  f.background = bg;

  // Gather instances by mesh, and the bounds of what is near the board.
  for (auto& [n, b] : batches_) b.instances.clear();
  // The bounds start inside out, so the first position replaces both corners.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  // The walk runs at 2.2 swings a second. The hop follows the absolute sine, so there are two hops
  // to each swing.
  float phase = static_cast<float>(e.time()) * 2.0f * std::numbers::pi_v<float> * 2.2f;
  std::size_t drawn = 0;
  for (auto* r : e.findObjectsOfExactType<engine::Renderable>()) {
    if (!r->enabled()) continue;
    const engine::Object& o = r->object();
    engine::Vec3 s = o.worldScale() * r->size;
    // An object flattened to zero on an axis is left out, as its matrix could turn a normal into a
    // zero vector that cannot be normalised.
    if (s.x == 0 || s.y == 0 || s.z == 0) continue;
    engine::Vec3 pos = o.position();
    const engine::Mat3 rot = o.worldRotation();
    float inst[kInstanceFloats];
    float sc[3] = {s.x, s.y, s.z};
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) inst[col * 4 + row] = rot.m[row][col] * sc[col];
    inst[3] = inst[7] = inst[11] = 0;
    inst[12] = pos.x;
    inst[13] = pos.y;
    inst[14] = pos.z;
    inst[15] = 1;
    inst[16] = r->color.r;
    inst[17] = r->color.g;
    inst[18] = r->color.b;
    inst[19] = isWhite(r->color) ? 0.0f : 1.0f;
    // The explorer_walking mesh walks without asking an animator; others need a moving one. Either
    // way the mesh itself must be marked as walking.
    bool walking = meshWalks(r->mesh) && (r->mesh == "explorer_walking" || animatorMoving(o));
    // Each piece steps out of phase with the others.
    inst[20] = walking ? phase + static_cast<float>(o.id() % 7) * 0.9f : 0.0f;
    inst[21] = walking ? 1.0f : 0.0f;
    inst[22] = r->mesh == "tile" ? 1.0f : 0.0f;
    inst[23] = 0;
    auto& b = batches_[r->mesh];
    b.instances.insert(b.instances.end(), inst, inst + kInstanceFloats);
    ++drawn;
    // Objects far above or below the board are still drawn but do not widen the bounds, which
    // would spread the shadow map thinner. The margin of 8 allows for the size of a piece around
    // its origin.
    if (pos.y < 50 && pos.y > -5) {
      glm::vec3 p(pos.x, pos.y, pos.z);
      lo = glm::min(lo, p - glm::vec3(8));
      hi = glm::max(hi, p + glm::vec3(8));
    }
  }
  lastDrawn_ = drawn;
  // With nothing near the board the corners are still inside out; the origin is used instead, and
  // the radius below becomes 1.
  if (lo.x > hi.x) lo = hi = glm::vec3(0);

  f.all.clear();
  f.runs.clear();
  f.signature.clear();
  for (auto& [n, b] : batches_) {
    if (b.instances.empty()) continue;
    // The offset is read before the batch is appended, so it points to the batch's first float.
    f.runs.push_back({n, f.all.size(), b.instances.size() / kInstanceFloats});
    f.all.insert(f.all.end(), b.instances.begin(), b.instances.end());
    // Decorations that only turn in place do not call for a new frame.
    if (n != "treasure") f.signature.insert(f.signature.end(), b.instances.begin(), b.instances.end());
  }

  // The sun stands high towards the top left of the top views.
  f.toSun = glm::normalize(glm::vec3(0.45f, 1.0f, -0.40f));
  glm::vec3 centre = (lo + hi) * 0.5f;
  // The sphere around the bounds sets the size of the shadow map's view. The extra 1 keeps the
  // radius above zero.
  float radius = glm::length(hi - lo) * 0.5f + 1.0f;
  glm::vec3 eye = centre + f.toSun * (radius * 2.0f);
  glm::vec3 fw = glm::normalize(centre - eye);
  // The cross product below fails when the view runs parallel to the up hint, so a nearly vertical
  // sun would take z instead.
  glm::vec3 upHint = std::fabs(fw.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::vec3 rgt = glm::normalize(glm::cross(fw, upHint));
  glm::vec3 u = glm::cross(rgt, fw);
  glm::mat4 lview(1.0f);
  for (int i = 0; i < 3; ++i) {
    lview[i][0] = rgt[i];
    lview[i][1] = u[i];
    lview[i][2] = -fw[i];
  }
  lview[3][0] = -glm::dot(rgt, eye);
  lview[3][1] = -glm::dot(u, eye);
  lview[3][2] = glm::dot(fw, eye);
  glm::mat4 lproj(1.0f);
  // The eye stands two radii from the centre, so the sphere reaches from 1 to 3 radii away and
  // fits between the planes at 0.5 and 3.5.
  float nearP = radius * 0.5f, farP = radius * 3.5f;
  lproj[0][0] = 1.0f / radius;
  lproj[1][1] = 1.0f / radius;
  lproj[2][2] = -2.0f / (farP - nearP);
  lproj[3][2] = -(farP + nearP) / (farP - nearP);
  f.lightVP = lproj * lview;

  if (cam) {
    const engine::Object& co = cam->object();
    const engine::Screen screen{view.windowWidth, view.windowHeight};
    // The part of the window's picture spread over the whole framebuffer.
    const engine::Rect& part = view.part;
    const float ww = static_cast<float>(view.windowWidth), wh = static_cast<float>(view.windowHeight);
    glm::mat4 crop(1.0f);
    // Scales and shifts in clip space. For the right half of a window 800 wide the scale is 2 and
    // the shift -1, so the window's 0 to 1 becomes -1 to 1.
    crop[0][0] = ww / part.w;
    crop[1][1] = wh / part.h;
    crop[3][0] = -(2 * (part.x + part.w / 2) / ww - 1) * crop[0][0];
    crop[3][1] = -(2 * (part.y + part.h / 2) / wh - 1) * crop[1][1];
    // Eased in the whole window's picture, then cropped to the part.
    f.viewProj = crop * easedView(e, *cam, projectionMatrix(cam->projection(screen)) * viewMatrix(co.worldRotation(), cam->eye()),
                                  centre, view.windowWidth, view.windowHeight);
  } else {
    // Without a camera the scene is shown as the sun sees it.
    f.viewProj = f.lightVP;
  }
  const float* vp = glm::value_ptr(f.viewProj);
  // The final matrix is part of the signature, so each step of a running ease asks for a new frame
  // even when no object moves.
  f.signature.insert(f.signature.end(), vp, vp + 16);
  f.signature.insert(f.signature.end(), {bg.r, bg.g, bg.b, static_cast<float>(width), static_cast<float>(height),
                                         static_cast<float>(view.windowWidth), static_cast<float>(view.windowHeight),
                                         view.part.x, view.part.y});
  return f.signature != drawnSignature_;
}

// A camera that jumps to another view (the view control's switch) is eased
// over from the picture shown to the new one: every point of the board
// slides straight from where it was drawn to where it will be. A camera that
// moves a little each frame, a new camera or a new window shape is followed
// at once.
glm::mat4 SceneRenderer::easedView(const engine::Engine& e, const engine::Camera& cam, const glm::mat4& target,
                                   glm::vec3 centre, int width, int height) {
  const engine::Mat3 r = cam.object().worldRotation();
  const engine::Vec3 eye = cam.eye();
  CameraPose now{cam.object().id(), {eye.x, eye.y, eye.z}, {r.m[0][2], r.m[1][2], r.m[2][2]}, width, height};
  constexpr float kJump = 5.0f, kTurn = 0.08f;  // world units; about five degrees
  const bool sameShot = now.id == pose_.id && now.width == pose_.width && now.height == pose_.height;
  const bool jumped = glm::length(now.eye - pose_.eye) > kJump || glm::length(now.forward - pose_.forward) > kTurn;
  const double t = e.realtimeSinceStartup();
  // The ease starts from the picture last shown, not from the old camera's view, so a second
  // switch in mid-ease continues without a jump.
  if (sameShot && jumped && !reducedMotion_) {
    ease_ = {true, t, shownView_};
  } else if (!sameShot || reducedMotion_) {
    ease_.on = false;
  }
  pose_ = now;
  glm::mat4 shown = target;
  if (ease_.on) {
    const float k = easeInOut(static_cast<float>((t - ease_.start) / kViewEaseSeconds));
    // Each picture scaled to one at the board's middle (which changes no
    // picture), so that neither view's depth outweighs the other's.
    auto level = [&](const glm::mat4& m) {
      // Multiplying a whole matrix by one factor changes x, y, z and w alike, and the division by
      // w cancels it. A w near zero is left alone to avoid dividing by it.
      const float w = (m * glm::vec4(centre, 1.0f)).w;
      return std::fabs(w) > 1e-6f ? m * (1.0f / w) : m;
    };
    // At the end the unscaled target is shown, so no rounding from the blend remains.
    if (k >= 1) ease_.on = false;
    else shown = level(ease_.from) + (level(target) - level(ease_.from)) * k;
  }
  shownView_ = shown;
  return shown;
}

// Recording the signature here makes prepare report no change while the scene stays hidden and
// still. Drawing the scene again afterwards is up to the caller.
void SceneRenderer::clear(engine::Color c, int width, int height) {
  drawnSignature_ = frame_.signature;
  glViewport(0, 0, width, height);
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Clears and draws into whatever framebuffer is bound. That must be the one given to setTarget,
// because the shadow pass binds that one again when it is done.
void SceneRenderer::draw() {
  Frame& f = frame_;
  drawnSignature_ = f.signature;
  glViewport(0, 0, f.width, f.height);
  glClearColor(f.background.r, f.background.g, f.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (f.runs.empty()) return;

  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  std::size_t bytes = f.all.size() * sizeof(float);
  // Growing to twice the need lets the instance count rise for a while without new storage.
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.all.data());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Both sides of a face are needed: outlines keep only the faces turned away, and other surfaces
  // flip their normal when seen from behind.
  glDisable(GL_CULL_FACE);

  // Shadow pass, only when something has moved or changed.
  if (f.all != lastInstances_ || !(f.lightVP == lastLightVP_)) {
    // These copies describe what the map holds. They include treasures, so a turning treasure
    // renews the shadow whenever a frame is drawn, though it does not ask for one.
    lastInstances_ = f.all;
    lastLightVP_ = f.lightVP;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(uShadowViewProj_, 1, GL_FALSE, glm::value_ptr(f.lightVP));
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the sun, so that lit surfaces do not shade
    // themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    for (const Run& run : f.runs) {
      Mesh& m = mesh(run.mesh);
      bindInstances(m, run.first);
      glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(run.count));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glViewport(0, 0, f.width, f.height);
  }

  // Our camera space keeps the engine's handedness, so outward faces wind
  // clockwise on screen.
  glFrontFace(GL_CW);
  glUseProgram(program_);
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, glm::value_ptr(f.lightVP));
  glUniform3f(uLightDir_, f.toSun.x, f.toSun.y, f.toSun.z);
  glUniform1f(uShadowTexel_, 1.0f / static_cast<float>(shadowSize_));
  // The shadow map sits on unit 1, leaving unit 0 to the textures of other drawing code.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glUniform1i(uShadow_, 1);
  for (const Run& run : f.runs) {
    Mesh& m = mesh(run.mesh);
    bindInstances(m, run.first);
    glDrawArraysInstanced(GL_TRIANGLES, 0, m.count, static_cast<GLsizei>(run.count));
  }
  // Puts back the vertex array, texture unit, winding and depth test, as drawing that follows may
  // count on the usual values.
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  glFrontFace(GL_CCW);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace sandtomb::frontend
