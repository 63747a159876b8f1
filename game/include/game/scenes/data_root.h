// Where the programs find the data the game ships: a data folder holds
// assets/fonts (the game's faces) and levels (pyramid-NN/NN.level). An
// install puts it in PREFIX/share/sandtomb beside PREFIX/bin, and a build
// stages it the same way in BUILD/share/sandtomb (links to the clone's
// levels and the fonts), so every program looks beside itself, and an
// installed one never reads a build or source tree it was made from.
#pragma once

#include <initializer_list>
#include <string>

namespace sandtomb {

// What a data folder holds, relative to it.
inline constexpr const char* kFontsFolder = "assets/fonts";
inline constexpr const char* kFontFile = "assets/fonts/DejaVuSans.ttf";
inline constexpr const char* kLevelsFolder = "levels";
inline constexpr const char* kFirstLevelFile = "levels/pyramid-01/01.level";
// The same level within a levels folder.
inline constexpr const char* kFirstLevel = "pyramid-01/01.level";

// Where to look: a folder the player named (a program's option, else
// $SANDTOMB_DATA), which must then hold the data, else the share folder of
// the prefix `exeDir` is the bin folder of (BIN/../share/sandtomb).
struct DataSearch {
  std::string exeDir;
  std::string option;
  const char* optionName = "";
  const char* envValue = nullptr;
};

// The folder of the search holding every file of `needs`, or empty with
// `problem` saying what is missing where.
std::string findDataRoot(const DataSearch& search, std::initializer_list<const char*> needs, std::string& problem);
// The share folder beside the program in `exeDir`.
std::string prefixDataFolder(const std::string& exeDir);

// The folder of the running program, or empty where that cannot be known.
std::string executableDir();

bool fileExists(const std::string& path);
bool dirExists(const std::string& path);

}  // namespace sandtomb
