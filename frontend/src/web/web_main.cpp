// The web shell: the shared front end in a page's canvas. The canvas follows
// the viewport and the device pixel ratio; touch is ours (a tap presses the
// control under the finger, a stroke across the board is a swipe, a second
// finger presses nothing); gamepads come through the Gamepad API; links
// open with window.open from the gesture that asked; there is no quit. The
// page's history has an entry for each way back to the start menu, so the
// back gesture goes from a level to the map and from the map to the start
// menu. The browser runs the loop, one frame a display refresh, and at rest
// a refresh does nothing at all.
#include <emscripten.h>
#include <emscripten/html5.h>
#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "canvas_fit.h"
#include "engine/components.h"
#include "frontend_host.h"
#include "game/assist/assist_view.h"
#include "game/common/build_index.h"
#include "game/level/control_layout.h"
#include "game/level/game_manager.h"
#include "game/maze/controls.h"
#include "game/progress/progress_keys.h"
#include "key_names.h"
#include "web_storage.h"

namespace sandtomb::frontend {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataRoot = "/sandtomb";
// Where the settings file lives in the page's memory: the browser's storage
// keeps its files under their paths, so this one never changes (it is where
// the page's HOME put it).
constexpr const char* kDataDir = "/home/web_user/.local/share/sandtomb";

EM_JS(void, page_open_link, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

// One line over the top of the page for a few seconds.
EM_JS(void, page_notice, (const char* text), {
  var line = document.getElementById("notice");
  if (!line) return;
  line.textContent = UTF8ToString(text);
  line.hidden = false;
  clearTimeout(line.timer);
  line.timer = setTimeout(function() { line.hidden = true; }, 8000);
});

// The game's own line at the top tells of saving from here on; the page's
// would lie over it.
EM_JS(void, page_notice_gone, (), {
  var line = document.getElementById("notice");
  if (line) line.hidden = true;
});

// The history: the entry the page opened on is the start menu's, and one
// more is pushed for each way back the game's scene has (the map 1, a level
// 2); each carries its depth. A back gesture pops one, and the game goes
// back to that depth; a scene change of the game's own (the pause panel's
// "Main Menu") goes back in the history too, and that pop is not the
// player's. A reload opens on the entry the page was on, with the page's
// entries below it: the game follows from there.
EM_JS(void, page_history_start, (), {
  var state = history.state;
  Module.historyDepth = state && typeof state.sandtomb == "number" ? state.sandtomb : 0;
  Module.historyAwaited = -1;
  history.replaceState({sandtomb: Module.historyDepth}, "");
  window.addEventListener("popstate", function(event) {
    var depth = event.state && typeof event.state.sandtomb == "number" ? event.state.sandtomb : 0;
    Module.historyDepth = depth;
    if (Module.historyAwaited >= 0) {
      if (depth == Module.historyAwaited) Module.historyAwaited = -1;
      return;
    }
    _sandtomb_history_popped(depth);
  });
});

EM_JS(void, page_history_follow, (int depth), {
  var at = Module.historyDepth;
  if (depth > at) {
    for (var d = at + 1; d <= depth; ++d) history.pushState({sandtomb: d}, "");
  } else if (depth < at) {
    Module.historyAwaited = depth;
    history.go(depth - at);
  }
  Module.historyDepth = depth;
});

EM_JS(void, page_toggle_fullscreen, (), {
  var d = document;
  if (d.fullscreenElement) d.exitFullscreen();
  else if (d.documentElement.requestFullscreen) d.documentElement.requestFullscreen().catch(function() {});
});

// The sound plays once a gesture has let it (the "Tap to play" screen), and
// never while the tab is hidden.
EM_JS(void, page_sound, (int on), {
  if (typeof AL == "undefined" || !AL.contexts) return;
  for (var id in AL.contexts) {
    var audio = AL.contexts[id].audioCtx;
    if (on) audio.resume(); else audio.suspend();
  }
});

// Our touch handling replaces GLFW's, which turns a touch into a press where
// the mouse last was.
EM_JS(void, page_drop_glfw_touch, (), {
  var c = Module["canvas"];
  c.removeEventListener("touchmove", GLFW.onMousemove, true);
  c.removeEventListener("touchstart", GLFW.onMouseButtonDown, true);
  c.removeEventListener("touchcancel", GLFW.onMouseButtonUp, true);
  c.removeEventListener("touchend", GLFW.onMouseButtonUp, true);
});

// The tap on "Tap to play" (its end: mobile browsers count a touch's end as
// the gesture that lets sound start). Started from the home screen, the game
// takes the whole screen with it, where the browser has not given it already.
EM_JS(void, page_await_tap, (), {
  var tap = document.getElementById("tap");
  if (!tap) return _sandtomb_tapped();
  tap.hidden = false;
  var go = function(event) {
    event.preventDefault();
    if (tap.hidden) return;
    tap.hidden = true;
    var page = document.documentElement;
    if (matchMedia("(display-mode: standalone)").matches && !document.fullscreenElement && page.requestFullscreen)
      page.requestFullscreen({navigationUI: "hide"}).catch(function() {});
    _sandtomb_tapped();
  };
  tap.addEventListener("touchend", go);
  tap.addEventListener("click", go);
});

// The page going away (closed, reloaded, left): a last chance to save.
EM_JS(void, page_listen_for_pagehide, (), {
  window.addEventListener("pagehide", function() { _sandtomb_page_hidden(); });
});

EM_JS(int, page_prefers_reduced_motion, (), {
  return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

EM_JS(void, page_first_frame, (), {
  Module.firstFrameAt = performance.now();
  if (Module.onFirstFrame) Module.onFirstFrame();
});

// The browser's clipboard, where the page may write it (a secure page, soon
// after a press); 0 when it has none.
EM_JS(int, page_copy_text, (const char* text), {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(UTF8ToString(text)).catch(function() {});
  return 1;
});

// The browser's own box for a line of text, which a phone's keyboard and its
// paste reach: its length in bytes, written into `out`, or -1 when cancelled.
EM_JS(int, page_ask_text, (const char* question, char* out, int size), {
  var answer = window.prompt(UTF8ToString(question), "");
  if (answer === null) return -1;
  stringToUTF8(answer, out, size);
  return Math.min(lengthBytesUTF8(answer), size - 1);
});

class WebApplication : public engine::Application {
 public:
  void openUrl(const std::string& url) override {
    Application::openUrl(url);
    page_open_link(url.c_str());
  }
  // A page has no quit: the player closes the tab.
  bool canQuit() const override { return false; }
  bool prefersReducedMotion() const override { return page_prefers_reduced_motion() != 0; }
  bool copyText(const std::string& text) override {
    Application::copyText(text);
    return page_copy_text(text.c_str()) != 0;
  }
  std::optional<std::string> askForText(const std::string& question) override {
    std::string answer(4096, '\0');
    const int n = page_ask_text(question.c_str(), answer.data(), static_cast<int>(answer.size()));
    if (n < 0) return std::nullopt;
    answer.resize(static_cast<std::size_t>(n));
    return answer;
  }
};

class WebGame {
 public:
  bool start(std::string& error);
  void tick();  // one display refresh
  void tapped();
  // The player went back in the page's history, to `depth` ways from the
  // start menu.
  void historyPopped(int depth);
  // The page is hidden or goes away: what is left to save is tried now.
  void saveWhileHidden();
  engine::Engine& engine() { return game_.engine(); }
  const FrontendHost& host() const { return game_; }
  // A rectangle on the canvas in CSS pixels from the page's top left.
  std::string cssRect(const engine::Rect& r) const;

 private:
  struct Finger {
    long id = -1;
    engine::Vec2 from, at;
    bool pressed = false;  // it pressed a control, so it is no swipe
    bool swiped = false;
    double since = 0;      // when it came down (ms)
    bool looking = false;  // held still on the board: the threat preview
  };
  // A finger held still where it pressed no control shows the threats until
  // it lifts, as holding the Threats control does.
  static constexpr double kLongPressMs = 450;
  void longPress(double now);
  void endLongPress();

  engine::Screen screen();
  engine::Vec2 toCanvas(double cssX, double cssY) const;
  // A refresh at `now` (ms); `atOnce` runs a logic frame even if none is due.
  void runFrame(double now, bool atOnce = false);
  // Input wakes a resting game; `redraw` when the picture must be drawn again.
  void wake(bool redraw) {
    woken_ = true;
    if (redraw) mustDraw_ = true;
  }
  // A release lets the game act at once, inside the browser's gesture (a
  // link opens only from one).
  void actNow() { runFrame(emscripten_get_now(), true); }
  void keyDown(const std::string& name);
  bool pollGamepads();
  void noticeSaving();

  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL onResize(int type, const EmscriptenUiEvent* e, void* self);
  static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);

  // The store and the application go before the game whose engine points
  // at them, so they outlive it.
  WebStorage storage_;
  std::unique_ptr<engine::FileSettingsStore> store_;
  WebApplication app_;
  FrontendHost game_;
  GLFWwindow* window_ = nullptr;
  Finger finger_;
  int width_ = 0, height_ = 0;  // the canvas's pixels
  double cssWidth_ = 1, cssHeight_ = 1;
  bool woken_ = true, mustDraw_ = true, resting_ = false, firstDrawn_ = false;
  bool tapped_ = false, hidden_ = false;
  int historyDepth_ = -1;  // of the scene the history last followed
  double lastFrame_ = 0, restUntil_ = 0;
  GamepadKeys gamepad_;
};

WebGame* theGame = nullptr;

bool WebGame::start(std::string& error) {
  // Saved data first: the store reads its file when it is made.
  const bool kept = storage_.restore();
  const std::string dataDir = kDataDir;
  engine::makeDirectories(dataDir);
  engine::FileStoreOptions options = progress::settingsFileOptions();
  options.ops = &storage_;
  options.report = [](const std::string& line) { std::printf("sandtomb: %s\n", line.c_str()); };
  store_ = std::make_unique<engine::FileSettingsStore>(dataDir + "/settings.txt", options);
  if (!kept) page_notice("This browser keeps no saved data for this page: progress lasts until it is closed.");

  if (!game_.loadFonts(std::string(kDataRoot) + "/assets/fonts")) {
    error = "the fonts are missing";
    return false;
  }
  if (!glfwInit()) {
    error = "no canvas";
    return false;
  }
  page_drop_glfw_touch();
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_ALPHA_BITS, 0);  // an opaque canvas over the page
  // At two device pixels to a CSS pixel and more, a stair step on an edge is
  // finer than the eye sees; multisampling there would fill four times the
  // pixels of a phone's screen and hold the first frame back by a tenth of a
  // second.
  const bool multisample = emscripten_get_device_pixel_ratio() < 2;
  glfwWindowHint(GLFW_SAMPLES, multisample ? 4 : 0);
  screen();
  window_ = glfwCreateWindow(width_, height_, "Sandtomb", nullptr, nullptr);
  if (!window_) {
    error = "this browser has no WebGL 2";
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSetWindowUserPointer(window_, this);
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int mods) {
    auto* self = static_cast<WebGame*>(glfwGetWindowUserPointer(w));
    self->wake(false);
    if (action == GLFW_REPEAT) return;
    if (action == GLFW_RELEASE) {
      self->game_.input().keyUp(keyName(key, 0));
      self->actNow();
    } else if (const std::string name = keyName(key, mods); !name.empty()) {
      self->keyDown(name);
    }
  });
  GLint samples = 0;
  glGetIntegerv(GL_SAMPLES, &samples);
  if (!game_.initDrawing(multisample ? Antialias::Multisample : Antialias::Off, samples, false, error)) return false;

  emscripten_set_touchstart_callback(kCanvas, this, true, onTouch);
  emscripten_set_touchmove_callback(kCanvas, this, true, onTouch);
  emscripten_set_touchend_callback(kCanvas, this, true, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, true, onTouch);
  emscripten_set_mousedown_callback(kCanvas, this, true, onMouse);
  emscripten_set_mousemove_callback(kCanvas, this, true, onMouse);
  emscripten_set_mouseup_callback(kCanvas, this, true, onMouse);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onResize);
  emscripten_set_visibilitychange_callback(this, true, onVisibility);
  page_listen_for_pagehide();

  GameStart begin;
  begin.levelsDir = std::string(kDataRoot) + "/levels";
  // "?level=P-L" starts in that level, as if chosen from the start menu.
  const std::string wanted = emscripten_run_script_string("new URLSearchParams(location.search).get('level') || ''");
  if (const std::optional<int> level = levelIndexOf(wanted)) begin.firstScene = *level;
  begin.store = store_.get();
  begin.app = &app_;
  if (!game_.startGame(begin, error)) return false;
  page_history_start();
  lastFrame_ = emscripten_get_now();
  page_await_tap();
  return true;
}

void WebGame::tapped() {
  tapped_ = true;
  if (!hidden_) page_sound(1);
  wake(true);
}

void WebGame::historyPopped(int depth) {
  // Forward again: there is no way forward into a scene, so back down.
  if (!game_.goBackTo(depth) && depth > historyDepth_) page_history_follow(historyDepth_);
  wake(true);
}

engine::Screen WebGame::screen() {
  emscripten_get_element_css_size(kCanvas, &cssWidth_, &cssHeight_);
  const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
  const int w = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(kCanvas, w, h);
    width_ = w;
    height_ = h;
    mustDraw_ = true;
  }
  game_.setPixelRatio(ratio);
  engine::Screen s;
  s.width = w;
  s.height = h;
  // The touch target grows with the display's density, never below 48 pixels.
  s.minTargetPixels = 48.0f * static_cast<float>(ratio);
  return s;
}

engine::Vec2 WebGame::toCanvas(double cssX, double cssY) const {
  const float sx = static_cast<float>(width_ / std::max(cssWidth_, 1.0));
  const float sy = static_cast<float>(height_ / std::max(cssHeight_, 1.0));
  return CanvasFit::of(width_, height_).toCanvas(static_cast<float>(cssX) * sx, static_cast<float>(cssY) * sy, height_);
}

std::string WebGame::cssRect(const engine::Rect& r) const {
  const engine::Screen& sc = game_.engine().ui().screen();
  const engine::Vec2 lo = sc.toPixels({r.x, r.y}), hi = sc.toPixels({r.right(), r.top()});
  const double kx = cssWidth_ / std::max(width_, 1), ky = cssHeight_ / std::max(height_, 1);
  char out[128];
  std::snprintf(out, sizeof out, "{\"x\":%g,\"y\":%g,\"w\":%g,\"h\":%g}", lo.x * kx, (height_ - hi.y) * ky,
                (hi.x - lo.x) * kx, (hi.y - lo.y) * ky);
  return out;
}

void WebGame::keyDown(const std::string& name) {
  // Called inside the key's own event: the browser lets full screen start here.
  if (game_.input().keyDown(name) == InputEffect::ToggleFullscreen) page_toggle_fullscreen();
}

EM_BOOL WebGame::onTouch(int type, const EmscriptenTouchEvent* e, void* p) {
  auto* self = static_cast<WebGame*>(p);
  self->wake(false);
  InputRouter& in = self->game_.input();
  Finger& f = self->finger_;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const engine::Vec2 at = self->toCanvas(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (f.id >= 0) continue;  // a second finger presses nothing
      f = Finger{t.identifier, at, at, in.pointerDown(at) != InputEffect::None, false, emscripten_get_now(), false};
      continue;
    }
    if (t.identifier != f.id) continue;
    f.at = at;
    if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      in.pointerMove(at);
      // A stroke from where no control was pressed steps as soon as it is long enough.
      if (!f.pressed && !f.swiped && !f.looking && in.swipe(f.from, at) != InputEffect::None) f.swiped = true;
      continue;
    }
    if (f.looking)
      self->endLongPress();
    else if (type == EMSCRIPTEN_EVENT_TOUCHEND && !f.pressed && !f.swiped)
      in.swipe(f.from, at);
    in.pointerUp(at);
    f = Finger{};
    self->actNow();
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL WebGame::onMouse(int type, const EmscriptenMouseEvent* e, void* p) {
  auto* self = static_cast<WebGame*>(p);
  self->wake(false);
  const engine::Vec2 at = self->toCanvas(e->targetX, e->targetY);
  InputRouter& in = self->game_.input();
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    in.pointerMove(at);
  } else if (e->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    in.pointerDown(at);
  } else if (e->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEUP) {
    in.pointerUp(at);
    self->actNow();
  }
  return EM_FALSE;
}

EM_BOOL WebGame::onResize(int, const EmscriptenUiEvent*, void* p) {
  static_cast<WebGame*>(p)->wake(true);
  return EM_FALSE;
}

EM_BOOL WebGame::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* p) {
  auto* self = static_cast<WebGame*>(p);
  self->hidden_ = e->hidden;
  if (self->tapped_) page_sound(e->hidden ? 0 : 1);
  if (e->hidden) self->saveWhileHidden();
  // Shown again: what another tab saved meanwhile comes in, and the map
  // shows it.
  if (!e->hidden && self->store_) self->store_->reload();
  if (!e->hidden) self->wake(true);
  return EM_FALSE;
}

// What is saved is in the browser's storage already. What is held back is
// saved, and a save the browser refused is tried once more, as a save
// (merged with what another tab kept since), never by copying this tab's
// file over theirs.
void WebGame::saveWhileHidden() {
  if (store_ && store_->unsavedChanges()) store_->saveBeforeQuit(std::chrono::milliseconds(0));
  noticeSaving();
}

// The Gamepad API's standard layout (its triggers are no buttons here).
bool WebGame::pollGamepads() {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return false;
  constexpr int kStandardToPad[17] = {kPadA, kPadB, kPadX, kPadY, kPadLeftBumper, kPadRightBumper, -1, -1,
                                      kPadBack, kPadStart, kPadLeftThumb, kPadRightThumb, kPadDpadUp,
                                      kPadDpadDown, kPadDpadLeft, kPadDpadRight, kPadGuide};
  const int pads = emscripten_get_num_gamepads();
  for (int i = 0; i < pads; ++i) {
    EmscriptenGamepadEvent gp;
    if (emscripten_get_gamepad_status(i, &gp) != EMSCRIPTEN_RESULT_SUCCESS || !gp.connected) continue;
    if (std::string(gp.mapping) != "standard") continue;
    PadState pad;
    for (int b = 0; b < std::min(gp.numButtons, 17); ++b)
      if (kStandardToPad[b] >= 0) pad.buttons[kStandardToPad[b]] = gp.digitalButton[b];
    if (gp.numAxes >= 2) {
      pad.stickX = static_cast<float>(gp.axis[0]);
      pad.stickY = static_cast<float>(gp.axis[1]);
    }
    // The first gamepad plays.
    return gamepad_.read(pad, [this](const std::string& name, bool down) {
      if (down)
        keyDown(name);
      else
        game_.input().keyUp(name);
    });
  }
  return false;
}

// A failed save is told by the game's own line at the top, which wraps; the
// page's notice gives way to it.
void WebGame::noticeSaving() {
  if (store_->saveFailed()) page_notice_gone();
}

void WebGame::runFrame(double now, bool atOnce) {
  const double elapsed = (now - lastFrame_) / 1000.0;
  lastFrame_ = now;
  const bool drawn = atOnce ? game_.frameNow(elapsed, screen(), mustDraw_) : game_.frame(elapsed, screen(), mustDraw_);
  if (drawn) mustDraw_ = false;
  if (drawn && !firstDrawn_) {
    firstDrawn_ = true;
    page_first_frame();
  }
  noticeSaving();
  if (const int depth = game_.sceneDepth(); depth != historyDepth_) {
    historyDepth_ = depth;
    page_history_follow(depth);
  }
}

void WebGame::longPress(double now) {
  Finger& f = finger_;
  if (f.id < 0 || f.pressed || f.swiped || f.looking || now - f.since < kLongPressMs) return;
  const float dx = f.at.x - f.from.x, dy = f.at.y - f.from.y;
  InputRouter& in = game_.input();
  if (std::max(std::fabs(dx), std::fabs(dy)) >= in.swipeLength() / 2) return;
  engine::Object* threats = in.controlNamed("ButtonThreat");
  if (!threats || !in.reachable(*threats)) return;
  in.deliver(*threats, true);
  f.looking = true;
  wake(false);
}

void WebGame::endLongPress() {
  InputRouter& in = game_.input();
  if (engine::Object* threats = in.controlNamed("ButtonThreat")) in.deliver(*threats, false);
}

void WebGame::tick() {
  const double now = emscripten_get_now();
  longPress(now);
  const bool padChanged = pollGamepads();
  if (resting_) {
    if (!woken_ && !padChanged && now < restUntil_) return;  // nothing to do this refresh
    // The time spent at rest is made up to the game's clocks by this frame.
    resting_ = false;
  }
  runFrame(now);
  if (game_.atRest()) {
    constexpr double kLookAnyway = 3.0;
    resting_ = true;
    woken_ = false;
    restUntil_ = now + 1000.0 * std::min(game_.secondsToNextEvent(), kLookAnyway);
  }
}

// The live object of that name with a place on the canvas, or null.
const engine::RectTransform* placed(const char* name) {
  engine::Object* o = theGame ? theGame->engine().find(name) : nullptr;
  return o && o->live() ? o->getComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

}  // namespace sandtomb::frontend

using sandtomb::frontend::theGame;

// What the page's own scripts (the browser tests, the benchmark) may look at;
// nothing here changes the game.
extern "C" {

EMSCRIPTEN_KEEPALIVE void sandtomb_tapped() {
  if (theGame) theGame->tapped();
}

EMSCRIPTEN_KEEPALIVE void sandtomb_page_hidden() {
  if (theGame) theGame->saveWhileHidden();
}

EMSCRIPTEN_KEEPALIVE void sandtomb_history_popped(int depth) {
  if (theGame) theGame->historyPopped(depth);
}

EMSCRIPTEN_KEEPALIVE const char* sandtomb_scene() {
  static std::string name;
  name = theGame ? theGame->engine().activeScene().name : "";
  return name.c_str();
}

// A control's rectangle in CSS pixels ("" when it is not on screen).
EMSCRIPTEN_KEEPALIVE const char* sandtomb_where(const char* name) {
  static std::string rect;
  const auto* rt = sandtomb::frontend::placed(name);
  rect = rt ? theGame->cssRect(rt->canvasRect()) : "";
  return rect.c_str();
}

EMSCRIPTEN_KEEPALIVE double sandtomb_slider(const char* name) {
  const auto* rt = sandtomb::frontend::placed(name);
  const auto* s = rt ? rt->object().getComponent<engine::Slider>() : nullptr;
  return s ? s->value() : -1;
}

// The level on screen: its cells' pictures, the board's picture as the
// layout frames it (to the walls' tops, its exit's slot included), every
// pressable control, in CSS pixels, and the cells the threat preview shades,
// as JSON ({"cells":[...],"board":rect,"controls":{"name":rect},"shaded":N}).
EMSCRIPTEN_KEEPALIVE const char* sandtomb_level_layout() {
  static std::string json;
  json = "{\"cells\":[";
  if (theGame) {
    const auto cells = sandtomb::cellPictures(theGame->engine());
    for (std::size_t i = 0; i < cells.size(); ++i) json += (i ? "," : "") + theGame->cssRect(cells[i].rect);
  }
  json += "]";
  if (const auto* manager = theGame ? theGame->engine().findObjectOfExactType<sandtomb::GameManager>() : nullptr)
    json += ",\"board\":" + theGame->cssRect(manager->layout().board);
  json += ",\"controls\":{";
  bool first = true;
  if (theGame)
    for (engine::Button* b : theGame->engine().findObjectsOfExactType<engine::Button>()) {
      const engine::Object& o = b->object();
      const auto* rt = o.getComponent<engine::RectTransform>();
      if (!rt || !o.live() || !sandtomb::InputRouter::onScreen(o)) continue;
      json += (first ? "\"" : ",\"") + o.name() + "\":" + theGame->cssRect(rt->canvasRect());
      first = false;
    }
  const auto* view = theGame ? theGame->engine().findObjectOfExactType<sandtomb::AssistView>() : nullptr;
  json += "},\"shaded\":" + std::to_string(view ? view->shaded().size() : 0) + "}";
  return json.c_str();
}

// The words of a text on screen, or of a button's label.
EMSCRIPTEN_KEEPALIVE const char* sandtomb_text(const char* name) {
  static std::string text;
  const auto* rt = sandtomb::frontend::placed(name);
  const engine::Object* label = rt ? rt->object().findChild("Label") : nullptr;
  const auto* t = !rt ? nullptr : label && !rt->object().getComponent<engine::Text>()
                                      ? label->getComponent<engine::Text>()
                                      : rt->object().getComponent<engine::Text>();
  text = t ? t->text : "";
  return text.c_str();
}

// 1 when that control would take a press now, 0 when not (locked), -1 when
// it is not on screen.
EMSCRIPTEN_KEEPALIVE int sandtomb_pressable(const char* name) {
  const auto* rt = sandtomb::frontend::placed(name);
  const auto* b = rt ? rt->object().getComponent<engine::Button>() : nullptr;
  return b ? (b->interactable ? 1 : 0) : -1;
}

// The explorer's turn has come: a step pressed now is taken at once.
EMSCRIPTEN_KEEPALIVE int sandtomb_ready() {
  const auto* stand = theGame ? theGame->engine().findObjectOfExactType<sandtomb::ButtonStand>() : nullptr;
  return stand && stand->readyForPress() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE long sandtomb_frames_drawn() { return theGame ? theGame->host().framesDrawn() : 0; }

// Device pixels across the board's last picture, against the window's
// device pixels across the part it was stretched over.
EMSCRIPTEN_KEEPALIVE double sandtomb_board_sharpness() {
  if (!theGame) return 0;
  const auto [drawn, over] = theGame->host().boardPixels();
  return over > 0 ? drawn / over : 0;
}

}  // extern "C"

int main() {
  static sandtomb::frontend::WebGame game;  // lives on after main returns to the browser
  theGame = &game;
  std::string error;
  if (!game.start(error)) {
    std::fprintf(stderr, "sandtomb: %s\n", error.c_str());
    sandtomb::frontend::page_notice(("The game could not start: " + error).c_str());
    theGame = nullptr;
    return 1;
  }
  emscripten_set_main_loop_arg([](void* g) { static_cast<sandtomb::frontend::WebGame*>(g)->tick(); }, &game, 0, true);
  return 0;
}
