// The settings file in a folder of the test's own: one line on standard error for a file or for
// lines not understood, and a file written only when the window left differs from what it holds.
#include "platform/sdl/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace korvela {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "korvela-settings.XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name + "/";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path() const { return folder_ + SettingsFile::kFileName; }
  void Write(const std::string& text) { std::ofstream(Path(), std::ios::binary) << text; }
  std::string Text() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A run: reads the file, opens the window as `opened` (the command line giving `given`), leaves
  // it `now`, and ends. What Read gave, and what the run said on standard error.
  WindowSettings Run(const WindowSettings& opened, const WindowSettings& now, std::string& said,
                     SettingsGiven given = {}) {
    testing::internal::CaptureStderr();
    WindowSettings kept;
    {
      SettingsFile file(folder_);
      kept = file.Read();
      file.Opened(opened, given);
      file.Keep(now);
      file.Finish();
    }
    said = testing::internal::GetCapturedStderr();
    return kept;
  }

  std::string folder_;
};

const WindowSettings kLeft{.fullscreen = false,
                           .size = ScreenSize{1000, 750},
                           .position = ScreenPoint{100, 60},
                           .scaling = Scaling::kSharp};

TEST_F(SettingsFileTest, WhatTheWindowLeftIsReadBackAndAFileOfNoSettingsIsSaidAndReplaced) {
  std::string said;
  EXPECT_EQ(Run({}, kLeft, said), WindowSettings{});
  EXPECT_EQ(said, "");
  EXPECT_EQ(Text(),
            "korvela settings 1\nwindow window\nsize 1000 750\nposition 100 60\n"
            "scaling sharp\n");
  EXPECT_EQ(Run(kLeft, kLeft, said), kLeft);
  EXPECT_EQ(said, "");

  Write("korvela place 1\ncell 2188\n");
  EXPECT_EQ(Run({}, kLeft, said), WindowSettings{});
  EXPECT_EQ(said, "korvela: '" + Path() +
                      "' holds no window settings; the window opens as it does by default, and "
                      "the end of the game replaces the file\n");
  EXPECT_EQ(ReadWindowSettings(Text()).settings, kLeft);
}

TEST_F(SettingsFileTest, LinesNotUnderstoodAreNamedInOneLineAndAFileLeftAsItWasIsNotWritten) {
  // A later version's line stays: nothing changed, so the file is not written again.
  const std::string text =
      "korvela settings 1\nwindow fullscreen\nsize 1000 75O\nvolume 7\n"
      "position x 1\n";
  Write(text);
  std::string said;
  const WindowSettings kept = Run({}, {.fullscreen = true}, said);
  EXPECT_EQ(kept, (WindowSettings{.fullscreen = true}));
  EXPECT_EQ(said, "korvela: '" + Path() + "': lines 3, 5 are not understood and ignored\n");
  EXPECT_EQ(Text(), text);

  // --window for the run, the window left as it opened: fullscreen stays kept.
  Run({.fullscreen = false}, {.fullscreen = false}, said, {.fullscreen = true});
  EXPECT_EQ(Text(), text);
  // Alt+Enter in a run: the file is written, without the lines that were not understood.
  Run({.fullscreen = true}, {.fullscreen = false}, said);
  EXPECT_EQ(Text(), "korvela settings 1\nwindow window\n");
}

}  // namespace
}  // namespace korvela
