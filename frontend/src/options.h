// The desktop game's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sandtomb::frontend {

// An input given on the command line for a scripted run: on frame `frame`
// (counted from 1) press a key by its key-map name, or a control by its
// object name; it is released on the next frame.
struct ScriptedInput {
  int frame = 0;
  bool isKey = true;
  bool held = false;  // a key kept down from its frame on
  std::string name;
};

// How edges are smoothed: multisampling where the display offers it (else
// the final filter), the final filter alone, or not at all.
enum class Antialias { Multisample, Filter, Off };

struct Options {
  bool help = false;
  bool version = false;
  std::optional<int> pyramid, level;  // --level P-L
  std::string levelFile;              // --level-file PATH
  std::string dataDir;                // --data-dir DIR
  std::string assetsDir;              // --assets DIR
  bool fullscreen = false;
  bool mute = false;
  bool verbose = false;               // the game's log lines and sound library messages on stderr
  Antialias antialias = Antialias::Multisample;
  bool hideInterface = false;         // --hide-interface
  bool hideText = false;              // --hide-text
  std::string screenshot;             // --screenshot FILE
  int captureFrom = 0;                // --capture-from F (0: the last frame alone)
  int frames = 0;                     // --frames N (0: run until closed)
  int fps = 0;                        // --fps N: the display's rate (0: the display's own)
  int width = 1280, height = 720;     // --size WxH
  std::vector<ScriptedInput> inputs;  // --key F:NAME, --press F:NAME
};

// Where --capture-from writes frame `frame` of a run whose --screenshot is
// `path`: "shot.png" gives "shot-42.png".
std::string capturePath(const std::string& path, int frame);

// Parses argv; on failure returns nullopt and sets `error` to one line.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

std::string usageText();

}  // namespace sandtomb::frontend
