// An empty GLFW + WebGL 2 page: a window whose every frame is cleared. The
// game's page is measured against it (bench/web-bench): its first frame, its
// frame rate, its size. Its canvas has the game's device pixels, so the two
// fill the same number of pixels a frame.
#include <emscripten.h>
#include <emscripten/html5.h>
#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

namespace {

GLFWwindow* window = nullptr;
int frames = 0;

EM_JS(void, page_frame, (int n), {
  if (n == 1) Module.firstFrameAt = performance.now();
  Module.frames = n;
});

void frame() {
  glClearColor(0.36f, 0.24f, 0.12f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  page_frame(++frames);
}

}  // namespace

int main() {
  if (!glfwInit()) return 1;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  window = glfwCreateWindow(390, 844, "empty", nullptr, nullptr);
  if (!window) return 1;
  glfwMakeContextCurrent(window);
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  emscripten_set_canvas_element_size("#canvas", static_cast<int>(cssWidth * ratio), static_cast<int>(cssHeight * ratio));
  emscripten_set_main_loop(frame, 0, true);
  return 0;
}
