// Every program finds the shipped data beside itself, in
// PREFIX/share/sandtomb, unless the player names a folder (an option, else
// $SANDTOMB_DATA), which must then hold it: no other folder is looked at.
#include "game/scenes/data_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace sandtomb {
namespace {

namespace fs = std::filesystem;

TEST(DataRoot, BesideTheProgramIsThePrefixsShareFolder) {
  EXPECT_EQ(prefixDataFolder("/opt/st/bin"), "/opt/st/share/sandtomb");
  // A program outside a bin folder (a build's cli/) looks beside its
  // parent, where the build stages the data.
  EXPECT_EQ(prefixDataFolder("/work/build/cli"), "/work/build/cli/../share/sandtomb");
  EXPECT_EQ(prefixDataFolder(""), "");
}

TEST(DataRoot, ANamedFolderMustHoldTheDataAndNothingElseIsTried) {
  const fs::path dir = fs::path(testing::TempDir()) / "data_root_test";
  fs::remove_all(dir);
  auto touch = [&](const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  };
  touch(dir / "fonts-only" / kFontFile);
  touch(dir / "usr/share/sandtomb" / kFontFile);
  touch(dir / "usr/share/sandtomb" / kFirstLevelFile);
  const std::string bin = (dir / "usr/bin").string(), fontsOnly = (dir / "fonts-only").string();
  const std::string installed = (dir / "usr/share/sandtomb").string();
  struct Case {
    DataSearch search;
    std::string found, problem;
  };
  const Case cases[] = {
      {{bin, "", "", nullptr}, installed, ""},
      {{bin, "", "", ""}, installed, ""},
      {{bin, fontsOnly, "--assets", nullptr}, "", "no levels/pyramid-01/01.level in " + fontsOnly + " (--assets)"},
      {{bin, "", "", fontsOnly.c_str()}, "", "no levels/pyramid-01/01.level in " + fontsOnly + " (SANDTOMB_DATA)"},
      {{bin, installed, "--assets", fontsOnly.c_str()}, installed, ""},
      {{(dir / "elsewhere/bin").string(), "", "", nullptr}, "",
       "no assets/fonts/DejaVuSans.ttf in " + (dir / "elsewhere/share/sandtomb").string() + " (beside the program)"},
      {{"", "", "", nullptr}, "", "cannot tell where the program is, so where its data is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search.exeDir + " " + c.search.option);
    std::string problem = "stale";
    EXPECT_EQ(findDataRoot(c.search, {kFontFile, kFirstLevelFile}, problem), c.found);
    EXPECT_EQ(problem, c.problem);
  }
  std::string problem;
  EXPECT_EQ(findDataRoot({bin, fontsOnly, "--assets", nullptr}, {kFontFile}, problem), fontsOnly) << problem;
  fs::remove_all(dir);
}

// The build stages the data where the programs built here look for it.
TEST(DataRoot, TheBuildTreeHoldsTheFontsAndTheClonesLevels) {
  const std::string staged = SANDTOMB_BUILD_DATA_DIR;
  std::string problem;
  ASSERT_EQ(findDataRoot({"", staged, "--assets", nullptr}, {kFontFile, kFirstLevelFile}, problem), staged) << problem;
  auto text = [](const fs::path& p) {
    std::ostringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  };
  EXPECT_EQ(text(fs::path(staged) / kFirstLevelFile),
            text(fs::path(SANDTOMB_SOURCE_DIR) / "content/levels/pyramid-01/01.level"));
}

}  // namespace
}  // namespace sandtomb
