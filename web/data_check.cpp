// Runs under node with the web data packed in, as the web game has it: every
// level the game registers loads as a level scene, both text faces have a
// glyph for every printable character of the text atlas's ranges and of the
// levels' titles, and the titles' display face for every one of ASCII.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/text_layout.h"
#include "game/common/build_index.h"
#include "game/maze/player.h"
#include "game/scenes/game_scenes.h"
#include "levelfile/level_file.h"

namespace {

int problems = 0;

void problem(const std::string& what) {
  std::fprintf(stderr, "web_data_check: %s\n", what.c_str());
  ++problems;
}

std::string hexOf(unsigned cp) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", cp);
  return hex;
}

// Every level's title, as the levels are packed.
std::vector<std::string> checkLevels() {
  engine::Engine e;
  const std::string levels = std::string(SANDTOMB_WEB_DATA_ROOT) + "/levels";
  sandtomb::registerGameScenes(e, levels);
  std::vector<std::string> titles;
  for (int pyramid = 1; pyramid <= sandtomb::kPyramidCount; ++pyramid)
    for (int place = 1; place <= sandtomb::kLevelsPerPyramid; ++place) {
      e.loadSceneNow(sandtomb::buildIndexOf(pyramid, place));
      if (!e.findObjectOfExactType<sandtomb::Player_Script>()) problem(sandtomb::levelName(pyramid, place) + " did not load");
      char file[64];
      std::snprintf(file, sizeof file, "/pyramid-%02d/%02d.level", pyramid, place);
      if (const sandtomb::LevelLoad load = sandtomb::loadLevelFile(levels + file)) titles.push_back(load.level->title);
    }
  return titles;
}

// C0 and C1 controls and DEL have no glyph in any face.
bool printable(unsigned cp) { return cp >= 0x20 && (cp < 0x7F || cp > 0x9F); }

void checkFont(const char* face, const std::vector<std::string>& titles) {
  const std::string path = std::string(SANDTOMB_WEB_DATA_ROOT) + "/assets/fonts/" + face;
  engine::FontFace font;
  std::string error;
  if (!font.load(path, error)) return problem(error);
  std::istringstream ranges(SANDTOMB_GLYPH_RANGES);  // "20-ff 2013-2014 ...", in hex
  std::string range;
  int glyphs = 0;
  while (ranges >> range) {
    const auto dash = range.find('-');
    const unsigned first = std::stoul(range.substr(0, dash), nullptr, 16);
    const unsigned last = std::stoul(range.substr(dash + 1), nullptr, 16);
    for (unsigned cp = first; cp <= last; ++cp) {
      if (!printable(cp)) continue;
      if (!font.covers(cp)) problem(path + " has no glyph for " + hexOf(cp));
      ++glyphs;
    }
  }
  if (glyphs == 0) problem("no characters to check");
  for (const std::string& title : titles)
    for (unsigned cp : engine::decodeUtf8(title))
      if (!font.covers(cp)) problem(path + " has no glyph for " + hexOf(cp) + " of the title '" + title + "'");
}

}  // namespace

int main() {
  const std::vector<std::string> titles = checkLevels();
  checkFont("DejaVuSans.ttf", titles);
  checkFont("DejaVuSans-Bold.ttf", titles);
  {
    const std::string path = std::string(SANDTOMB_WEB_DATA_ROOT) + "/assets/fonts/RobotoSlab-Bold.otf";
    engine::FontFace display;
    std::string error;
    if (!display.load(path, error)) problem(error);
    for (unsigned cp = 0x20; cp < 0x7F && display.loaded(); ++cp)
      if (!display.covers(cp)) problem(path + " has no glyph for " + hexOf(cp));
  }
  std::printf("web data: %s\n", problems ? "PROBLEMS" : "every level and glyph found");
  return problems ? 1 : 0;
}
