// What every platform shell runs the game through: the engine and its game
// host (the one input router, the frame, the loss undo), the renderers, the
// text atlas and the sound. A shell owns the window and the loop; it turns
// its native events into router calls, reports the window's shape, and asks
// here whether a frame must be drawn and whether the game is at rest.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "audio_player.h"
#include "engine/engine.h"
#include "game/scenes/game_host.h"
#include "levelfile/level_desc.h"
#include "logic_clock.h"
#include "options.h"
#include "post_filter.h"
#include "presentation.h"
#include "scene_renderer.h"
#include "text.h"
#include "ui_renderer.h"

namespace sandtomb::frontend {

// Where play begins and what it keeps.
struct GameStart {
  std::string levelsDir;
  std::optional<LevelDesc> ownLevel;  // --level-file: played outside the pyramids
  int firstScene = 0;
  engine::SettingsStore* store = nullptr;
  engine::Application* app = nullptr;
  bool mute = false, verbose = false;
  // Runs whose time is their frames alone (--frames): a double press is
  // timed by the frames, as headless, not by the wall clock.
  bool scripted = false;
};

class FrontendHost {
 public:
  FrontendHost();
  ~FrontendHost();
  FrontendHost(const FrontendHost&) = delete;
  FrontendHost& operator=(const FrontendHost&) = delete;

  // Packs the glyphs of the faces in `fontsDir`. Needs no GL context, so a
  // shell with threads may run it while its window opens.
  bool loadFonts(const std::string& fontsDir) { return atlas_.load(fontsDir); }
  // With the GL context current and the fonts loaded: shaders, meshes, the
  // edge filter when wanted (`samples`: the framebuffer's), the atlas texture.
  bool initDrawing(Antialias antialias, int samples, bool hideInterface, std::string& error);
  // Leaves out the text of the topmost window (a screen's, where none is open).
  void hideTopText(bool hide) { ui_.hideTopText = hide; }
  // Registers the scenes, starts the sound and enters the first scene as a
  // player reaches it from the start menu.
  bool startGame(const GameStart& start, std::string& error);

  InputRouter& input() { return host_.input(); }
  // The player asks to quit (the window's close button, say).
  void requestQuit() { host_.requestQuit(); }
  // Ways back to the start menu, and going back them (GameHost).
  int sceneDepth() const { return host_.sceneDepth(); }
  bool goBackTo(int depth) { return host_.goBackTo(depth); }
  engine::Engine& engine() { return engine_; }
  const engine::Engine& engine() const { return engine_; }
  AudioPlayer& audio() { return audio_; }

  // One display refresh: the window's shape, the real seconds since the last
  // refresh, as many logic frames of 1/60 s as they make (LogicClock), and
  // the picture drawn into the bound framebuffer when something in it
  // changed (or `mustDraw`). True when it drew: the shell presents it then.
  // A scripted run passes exactly 1/60 s a refresh: one logic frame each.
  bool frame(double elapsed, const engine::Screen& screen, bool mustDraw) {
    return refresh(clock_.advance(elapsed, restFor_), screen, mustDraw);
  }
  // A refresh now with one logic frame ahead of the clock, so that an input
  // is acted on at once (a link opens only inside the browser's gesture).
  bool frameNow(double elapsed, const engine::Screen& screen, bool mustDraw) {
    return refresh(clock_.atLeastOne(elapsed, restFor_), screen, mustDraw);
  }
  // What the last refresh ran: its logic frames, and the time that passed at
  // rest before them.
  const LogicClock::Refresh& lastRefresh() const { return lastRefresh_; }
  // Real seconds until the next logic frame is due (a shell whose refresh
  // drew nothing may sleep that long).
  double untilNextLogicFrame() const { return clock_.untilNextFrame(); }
  // Nothing moves, fades, animates or waits to be sounded: the shell may
  // draw nothing and wait (for input, or secondsToNextEvent()); the time it
  // waits is made up to the clocks on the next refresh.
  bool atRest() const;
  double secondsToNextEvent() const { return engine_.secondsToNextEvent(); }

  long framesDrawn() const { return framesDrawn_; }
  bool filtered() const { return filtered_; }
  std::size_t objectsDrawn() const { return scene_.lastDrawn(); }

  // Device pixels to a CSS pixel (or the desktop's content scale): where a
  // screen has more than two, the board is drawn at two and stretched to the
  // window, and the interface drawn over it at every pixel, sharp.
  void setPixelRatio(double ratio);
  // The board's last picture: the pixels it was drawn at, and the width of
  // the part of the window it was stretched over.
  std::pair<int, float> boardPixels() const {
    return {scene_.width(), boardScale_ < 1 ? boardPart_.w : static_cast<float>(scene_.width())};
  }

  // Releases the GL objects (with the context still current).
  void shutdownDrawing();

 private:
  bool refresh(const LogicClock::Refresh& r, const engine::Screen& screen, bool mustDraw);
  void drawBoardStretched(int width, int height);
  engine::Rect boardPart(const engine::Screen& sc) const;
  bool prepareFrame();
  void render();

  engine::Engine engine_;
  GameHost host_{engine_};
  AudioPlayer audio_;
  SceneRenderer scene_;
  TextAtlas atlas_;
  UiRenderer ui_;
  PostFilter post_;
  OffscreenTarget boardTarget_;
  Stretch stretch_;
  float boardScale_ = 1;  // of the window's pixels, each way, the board is drawn at
  engine::Rect boardPart_;  // the part of the window the board is drawn in, when smaller
  Presentations presentations_;
  LogicClock clock_;
  LogicClock::Refresh lastRefresh_;
  double restFor_ = 0;  // seconds the game may rest before its next event, when it is at rest
  engine::Application* app_ = nullptr;
  bool filtered_ = false, hideInterface_ = false, drawingUp_ = false;
  int samples_ = 0;  // of the window's framebuffer
  int unchangedFrames_ = 0;  // logic frames run since the picture last changed
  long framesDrawn_ = 0;
  bool firstFrame_ = true;
};

}  // namespace sandtomb::frontend
