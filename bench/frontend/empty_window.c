/* The baseline for the desktop game's benchmarks: an empty GLFW window with
   an OpenGL ES 3 context that clears and swaps N frames, printing the same
   timing lines as `sandtomb --frames`. With SAMPLES above 1 it asks for a
   multisampled window, as the game does when it smooths edges that way.
   Usage: empty_window [FRAMES [WIDTH HEIGHT [SAMPLES]]] */
#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  double start = now();
  int frames = argc > 1 ? atoi(argv[1]) : 600;
  int w = argc > 2 ? atoi(argv[2]) : 1920, h = argc > 3 ? atoi(argv[3]) : 1080;
  int samples = argc > 4 ? atoi(argv[4]) : 0;
  if (!glfwInit()) return 1;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_SAMPLES, samples > 1 ? samples : 0);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  GLFWwindow* win = glfwCreateWindow(w, h, "empty", NULL, NULL);
  if (!win) return 1;
  glfwMakeContextCurrent(win);
  glfwSwapInterval(0);
  GLint got = 0;
  glGetIntegerv(GL_SAMPLES, &got);
  double first = 0;
  for (int i = 1; i <= frames; ++i) {
    glfwPollEvents();
    glClearColor(0.2f, 0.12f, 0.08f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(win);
    if (i == 1) {
      first = now();
      printf("first frame: %.1f ms after start (edges: %s)\n", (first - start) * 1000, got > 1 ? "multisampled" : "plain");
    }
  }
  double total = now() - first;
  printf("frames: %d in %.3f s after the first: %.1f frames a second\n", frames - 1, total, (frames - 1) / total);
  glfwTerminate();
  return 0;
}
