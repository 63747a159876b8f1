// Runs under node with the web data packed in, as the web game has it: every
// level the game registers loads as a level scene, and both faces have a
// glyph for every printable character of the text atlas's ranges.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/common/build_index.h"
#include "game/maze/player.h"
#include "game/scenes/game_scenes.h"

namespace {

int problems = 0;

void problem(const std::string& what) {
  std::fprintf(stderr, "web_data_check: %s\n", what.c_str());
  ++problems;
}

void checkLevels() {
  engine::Engine e;
  sandtomb::registerGameScenes(e, std::string(SANDTOMB_WEB_DATA_ROOT) + "/levels");
  for (int pyramid = 1; pyramid <= sandtomb::kPyramidCount; ++pyramid)
    for (int place = 1; place <= sandtomb::kLevelsPerPyramid; ++place) {
      e.loadSceneNow(sandtomb::buildIndexOf(pyramid, place));
      if (!e.findObjectOfExactType<sandtomb::Player_Script>())
        problem(sandtomb::levelName(pyramid, place) + " did not load");
    }
}

// C0 and C1 controls and DEL have no glyph in any face.
bool printable(unsigned cp) { return cp >= 0x20 && (cp < 0x7F || cp > 0x9F); }

void checkFont(const char* face) {
  const std::string path = std::string(SANDTOMB_WEB_DATA_ROOT) + "/assets/fonts/" + face;
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> ttf(std::istreambuf_iterator<char>(in), {});
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), 0)) return problem(path + " is missing or not a font");
  std::istringstream ranges(SANDTOMB_GLYPH_RANGES);  // "20-ff 2013-2014 ...", in hex
  std::string range;
  int glyphs = 0;
  while (ranges >> range) {
    const auto dash = range.find('-');
    const unsigned first = std::stoul(range.substr(0, dash), nullptr, 16);
    const unsigned last = std::stoul(range.substr(dash + 1), nullptr, 16);
    for (unsigned cp = first; cp <= last; ++cp) {
      if (!printable(cp)) continue;
      if (stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", cp);
        problem(path + " has no glyph for " + hex);
      }
      ++glyphs;
    }
  }
  if (glyphs == 0) problem("no characters to check");
}

}  // namespace

int main() {
  checkLevels();
  checkFont("DejaVuSans.ttf");
  checkFont("DejaVuSans-Bold.ttf");
  std::printf("web data: %s\n", problems ? "PROBLEMS" : "every level and glyph found");
  return problems ? 1 : 0;
}
