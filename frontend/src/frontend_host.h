// What every platform shell runs the game through: the engine and its game
// host (the one input router, the frame, the loss undo), the renderers, the
// text atlas and the sound. A shell owns the window and the loop; it turns
// its native events into router calls, reports the window's shape, and asks
// here whether a frame must be drawn and whether the game is at rest.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio_player.h"
#include "engine/engine.h"
#include "game/scenes/game_host.h"
#include "levelfile/level_desc.h"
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

  // One frame of play: the window's shape, `seconds` of game time, and the
  // frame drawn into the bound framebuffer when something in it changed (or
  // `mustDraw`). True when it drew: the shell presents it then.
  bool frame(double seconds, const engine::Screen& screen, bool mustDraw);
  // Nothing moves, fades, animates or waits to be sounded: the shell may
  // draw nothing and wait (for input, or secondsToNextEvent()).
  bool atRest() const;
  double secondsToNextEvent() const { return engine_.secondsToNextEvent(); }
  // The frame rate the game asks for.
  int targetFrameRate() const;

  long framesDrawn() const { return framesDrawn_; }
  bool filtered() const { return filtered_; }
  std::size_t objectsDrawn() const { return scene_.lastDrawn(); }

  // Releases the GL objects (with the context still current).
  void shutdownDrawing();

 private:
  bool prepareFrame();
  void render();

  engine::Engine engine_;
  GameHost host_{engine_};
  AudioPlayer audio_;
  SceneRenderer scene_;
  TextAtlas atlas_;
  UiRenderer ui_;
  PostFilter post_;
  Presentations presentations_;
  engine::Application* app_ = nullptr;
  bool filtered_ = false, hideInterface_ = false, drawingUp_ = false;
  int unchangedFrames_ = 0;
  long framesDrawn_ = 0;
  bool firstFrame_ = true;
};

}  // namespace sandtomb::frontend
