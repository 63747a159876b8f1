// The command line: good forms are read, bad ones get one clear line.
#include <gtest/gtest.h>

#include "options.h"

namespace sandtomb::frontend {
namespace {

// Everything goes through one call, so the options must also work together. --screenshot comes
// before --frames here and is still accepted, so whether it has its --frames can only be judged
// once the whole list is read.
TEST(Options, ReadsEveryOption) {
  std::string err;
  auto o = parseOptions({"--level", "3-12", "--data-dir", "/tmp/d", "--fullscreen", "--mute", "--verbose", "--screenshot", "a.png",
                         "--frames", "30", "--key", "5:Down", "--press", "9:ButtonCamera", "--size", "1920x1080",
                         "--antialias", "fxaa", "--hide-interface", "--fps", "144"},
                        err);
  // Stops the test on a refusal, because the lines below dereference the result.
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(*o->pyramid, 3);
  EXPECT_EQ(*o->level, 12);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_TRUE(o->fullscreen);
  EXPECT_TRUE(o->mute);
  EXPECT_TRUE(o->verbose);
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(o->fps, 144);
  EXPECT_EQ(o->width, 1920);
  // --key and --press fill one list in command-line order, told apart by isKey: "5:Down" becomes
  // frame 5, name "Down". The size is asserted because the elements are indexed next.
  ASSERT_EQ(o->inputs.size(), 2u);
  EXPECT_TRUE(o->inputs[0].isKey);
  EXPECT_EQ(o->inputs[0].frame, 5);
  EXPECT_EQ(o->inputs[0].name, "Down");
  EXPECT_FALSE(o->inputs[1].isKey);
  EXPECT_EQ(o->inputs[1].name, "ButtonCamera");
  EXPECT_EQ(o->antialias, Antialias::Filter);
  EXPECT_TRUE(o->hideInterface);
  EXPECT_EQ(parseOptions({}, err)->antialias, Antialias::Multisample) << "smooth edges unless asked";
}

TEST(Options, RejectsBadForms) {
  // Several rows sit just outside a rule: frame 0 is refused for --press, and "space" fails
  // because key names are matched with their case.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--level", "11-1"}, "--level wants P-L"},
      {{"--level", "1-17"}, "--level wants P-L"},
      {{"--level", "1"}, "--level wants P-L"},
      {{"--level"}, "--level needs a value"},
      {{"--frames", "0"}, "--frames wants"},
      {{"--frames", "ten"}, "--frames wants"},
      {{"--fps", "5"}, "--fps wants"},
      {{"--screenshot", "x.png"}, "--screenshot needs --frames"},
      {{"--key", "Down"}, "--key wants FRAME:NAME"},
      {{"--press", "0:ButtonUp"}, "--press wants FRAME:NAME"},
      {{"--key", "3:Return"}, "--key 3:Return: unknown key 'Return'"},
      {{"--key", "3:space"}, "--key 3:space: unknown key 'space'"},
      {{"--size", "10x10"}, "--size wants"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--antialias", "ssaa"}, "--antialias wants msaa, fxaa or off"},
      {{"--bogus"}, "unknown option '--bogus'"},
  };
  for (auto& [args, message] : cases) {
    std::string err;
    EXPECT_FALSE(parseOptions(args, err)) << args[0];
    // The expected text is only a part of the error, so the wording around it may change freely.
    EXPECT_NE(err.find(message), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace sandtomb::frontend
