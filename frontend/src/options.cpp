/*
 * Turns the command line into an Options value in one left-to-right pass, stopping at the first
 * bad argument with a one-line error. Plain numbers go through toInt and scripted inputs through
 * parseInput, both of which leave the wording of the error to parseOptions. Rules that tie two
 * options together are tested after the pass, so options may come in any order. A repeated option
 * overwrites its earlier value, while scripted inputs pile up in the order given.
 */
#include "options.h"

#include <charconv>

#include "game/common/build_index.h"
#include "game/input/key_map.h"

namespace sandtomb::frontend {

namespace {
// The whole string must be the number: from_chars stops at the first character it cannot use, so
// the end pointer is compared too. "60" passes, while "60s", "+60", an empty string and a value
// too large for int fail. After "60s" `out` already holds 60, so callers must heed the result.
bool toInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first colon: "12:Up" gives frame 12 and name "Up", and a later colon stays in the
// name. An empty name is refused here, an empty frame by toInt. `in` may be half filled on
// failure.
bool parseInput(const std::string& v, bool isKey, ScriptedInput& in) {
  auto colon = v.find(':');
  if (colon == std::string::npos || colon + 1 >= v.size()) return false;
  in.isKey = isKey;
  in.name = v.substr(colon + 1);
  return toInt(v.substr(0, colon), in.frame) && in.frame >= 1;
}
}  // namespace

// The limits and defaults are typed out by hand, so a change to a range in parseOptions or a
// default in Options has to be repeated here.
std::string usageText() {
  return "Usage: sandtomb [options]\n"
         "  --help                 show this text\n"
         "  --version              show the version\n"
         "  --level P-L            start level L (1-16) of pyramid P (1-10)\n"
         "  --level-file FILE      play the level file FILE\n"
         "  --data-dir DIR         keep saved data in DIR (default $XDG_DATA_HOME/sandtomb)\n"
         "  --assets DIR           read fonts and levels from DIR\n"
         "  --fullscreen           start in full screen (F11 or Alt+Enter toggles)\n"
         "  --mute                 no sound\n"
         "  --verbose              write the game's log lines to the terminal\n"
         "  --size WxH             window size (default 1280x720)\n"
         "  --frames N             run N frames of 1/60 s (of 1/F s with --fps F), print timings and exit\n"
         "  --fps F                draw at most F frames a second (10 to 500); the game's own clock\n"
         "                         runs at 60 whatever F is\n"
         "  --screenshot FILE      with --frames: write the last frame as a PNG\n"
         "  --capture-from F       with --screenshot: also write every frame from F on, as FILE-F.png\n"
         "  --key F:KEY            on frame F press KEY (Up, Down, Space, Enter, Z, R, PadA, ...)\n"
         "  --hold F:KEY           on frame F press KEY and keep it down (Tab shows the threats)\n"
         "  --press F:OBJECT       on frame F press the control named OBJECT, as the pointer would;\n"
         "                         a control missing or covered on its frame ends the run (status 4)\n"
         "  --antialias MODE       smooth edges by msaa (the default, when the display offers it;\n"
         "                         fxaa otherwise), fxaa (a final filter) or off\n"
         "  --hide-interface       draw the board without the interface (for checking pictures)\n"
         "  --hide-text            draw the screen without the text of its topmost window\n"
         "                         (for measuring text against what lies behind it)\n";
}

std::string capturePath(const std::string& path, int frame) {
  // The size must exceed 4, so a bare ".png" counts as a name and gives ".png-42.png". Case
  // matters: "shot.PNG" gives "shot.PNG-42.png".
  const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
  return (png ? path.substr(0, path.size() - 4) : path) + "-" + std::to_string(frame) + ".png";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves `i` on, so the loop does not read the value as an option. The value is taken as it
    // stands, even with leading dashes. `a` stays bound to the option itself, so later messages
    // still name it.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--hide-interface") {
      o.hideInterface = true;
    } else if (a == "--hide-text") {
      o.hideText = true;
    } else if (a == "--antialias") {
      if (!value(v)) return std::nullopt;
      if (v == "msaa") o.antialias = Antialias::Multisample;
      else if (v == "fxaa") o.antialias = Antialias::Filter;
      else if (v == "off") o.antialias = Antialias::Off;
      else {
        error = "--antialias wants msaa, fxaa or off, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      const std::optional<int> index = levelIndexOf(v);
      if (!index) {
        error = "--level wants P-L with P from 1 to 10 and L from 1 to 16, not '" + v + "'";
        return std::nullopt;
      }
      // The pyramid is stored first because the level's place is worked out from it.
      o.pyramid = *pyramidOf(*index);
      o.level = placeInPyramid(*index, *o.pyramid);
    } else if (a == "--level-file") {
      if (!value(o.levelFile)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
      if (o.dataDir.empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
    } else if (a == "--assets") {
      if (!value(o.assetsDir)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--capture-from") {
      if (!value(v)) return std::nullopt;
      if (!toInt(v, o.captureFrom) || o.captureFrom < 1) {
        error = "--capture-from wants a frame number of at least 1, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // Zero is refused so that 0 in Options can keep meaning "not given", which the check after
      // the loop relies on.
      if (!toInt(v, o.frames) || o.frames < 1) {
        error = "--frames wants a whole number of at least 1, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--fps") {
      if (!value(v)) return std::nullopt;
      if (!toInt(v, o.fps) || o.fps < 10 || o.fps > 500) {
        error = "--fps wants a whole number from 10 to 500, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      // Without an 'x' the test ends before any substr. "800x600x2" fails because "600x2" is not a
      // whole number, and "x600" fails on its empty width.
      if (x == std::string::npos || !toInt(v.substr(0, x), o.width) || !toInt(v.substr(x + 1), o.height) ||
          o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
        error = "--size wants WIDTHxHEIGHT between 64 and 8192, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--key" || a == "--hold" || a == "--press") {
      if (!value(v)) return std::nullopt;
      ScriptedInput in;
      in.held = a == "--hold";
      if (!parseInput(v, a != "--press", in)) {
        error = a + " wants FRAME:NAME with FRAME from 1, not '" + v + "'";
        return std::nullopt;
      }
      // A misspelt key stops the parse here, while the object name of a --press is passed on
      // unchecked.
      if (in.isKey && keyAction(in.name).kind == KeyAction::Kind::None) {
        error = a + " " + v + ": unknown key '" + in.name + "' (keys are named Up, Space, Enter, Z, Escape, PadA, ...)";
        return std::nullopt;
      }
      o.inputs.push_back(in);
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  // An empty path counts as no screenshot, here and in the next test.
  if (!o.screenshot.empty() && o.frames == 0) {
    error = "--screenshot needs --frames N";
    return std::nullopt;
  }
  if (o.captureFrom > 0 && o.screenshot.empty()) {
    error = "--capture-from needs --screenshot FILE";
    return std::nullopt;
  }
  return o;
}

}  // namespace sandtomb::frontend
