// The window's kept settings: the text written, what a reader makes of every text it may find,
// and where the kept window opens against one or two displays.
#include "hosting/window_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hosting/window_bounds.h"

namespace korvela {
namespace {

TEST(WindowSettingsTest, TheTextIsTheVersionLineAndALinePerSetting) {
  const WindowSettings all{.fullscreen = true,
                           .size = ScreenSize{1000, 750},
                           .position = ScreenPoint{-20, 40},
                           .scaling = Scaling::kInteger};
  EXPECT_EQ(WindowSettingsText(all),
            "korvela settings 1\nwindow fullscreen\nsize 1000 750\nposition -20 40\n"
            "scaling integer\n");
  EXPECT_EQ(WindowSettingsText({.fullscreen = false, .scaling = Scaling::kSharp}),
            "korvela settings 1\nwindow window\nscaling sharp\n");
  EXPECT_EQ(WindowSettingsText({}), "korvela settings 1\n");
  const WindowSettingsRead read = ReadWindowSettings(WindowSettingsText(all));
  EXPECT_TRUE(read.whole);
  EXPECT_EQ(read.settings, all);
  EXPECT_TRUE(read.bad_lines.empty());
}

TEST(WindowSettingsTest, EachLineIsTakenOrNamedAndAFileOfNoSettingsGivesNone) {
  struct Case {
    std::string text;
    bool whole;
    WindowSettings settings;
    std::vector<int> bad_lines;
  };
  const std::string v = "korvela settings 1\n";
  const std::string too_long = v + std::string(1024, '\n');
  const std::vector<Case> cases = {
      // Each setting alone, its forms, and CRLF line ends from an editor on Windows.
      {v + "window fullscreen\n", true, {.fullscreen = true}, {}},
      {v + "window window\n", true, {.fullscreen = false}, {}},
      {v + "size 640 480\n", true, {.size = ScreenSize{640, 480}}, {}},
      {v + "size 32767 32767\n", true, {.size = ScreenSize{32767, 32767}}, {}},
      {v + "position 0 0\n", true, {.position = ScreenPoint{0, 0}}, {}},
      {v + "position -32767 32767\n", true, {.position = ScreenPoint{-32767, 32767}}, {}},
      {v + "scaling sharp\n", true, {.scaling = Scaling::kSharp}, {}},
      {v + "scaling integer\n", true, {.scaling = Scaling::kInteger}, {}},
      {"korvela settings 1\r\nwindow fullscreen\r\nsize 1000 750\r\n",
       true,
       {.fullscreen = true, .size = ScreenSize{1000, 750}},
       {}},
      // Lines of other names are a later version's, and empty lines say nothing; the last of a
      // setting given twice counts.
      {v + "volume 7\n\nsize 700 500\nsize 800 600\n", true, {.size = ScreenSize{800, 600}}, {}},
      // Each bad form is ignored and named by its line; the good lines around it still count.
      {v + "window\nwindow full\nwindow  window\nwindow fullscreen \nwindow Fullscreen\n"
           "scaling integer\n",
       true,
       {.scaling = Scaling::kInteger},
       {2, 3, 4, 5, 6}},
      {v + "size 639 480\nsize 640 479\nsize 32768 480\nsize 640\nsize 640 480 1\n",
       true,
       {},
       {2, 3, 4, 5, 6}},
      {v + "size +640 480\nsize -640 480\nsize 0x280 480\nsize 640  480\nsize 0640 480\n",
       true,
       {.size = ScreenSize{640, 480}},
       {2, 3, 4, 5}},
      {v + "size 99999999999 480\nsize 640 4.5e2\n", true, {}, {2, 3}},
      {v + "position 32768 0\nposition 0 -32768\nposition - 0\nposition --1 0\nposition 5 5\n",
       true,
       {.position = ScreenPoint{5, 5}},
       {2, 3, 4, 5}},
      {v + "scaling nearest\nScaling sharp\n size 640 480\nsize\n", true, {}, {2, 3, 4, 5}},
      {v + "window fullscreen\xC2\xA0\nwindow \x1B[2Jfullscreen\n", true, {}, {2, 3}},
      {v + "size 1000 750\nwindow full", true, {.size = ScreenSize{1000, 750}}, {3}},
      // Cut short mid-line: "size 1000 75" is no size that was kept.
      {v + "size 1000 75", true, {}, {2}},
      // No file of settings at all: empty, another version, the version line cut short or led
      // by junk, or too large to be one.
      {"", false, {}, {}},
      {"korvela settings 1", false, {}, {}},
      {"korvela settings 2\nwindow fullscreen\n", false, {}, {}},
      {"korvela place 1\ncell 2188\n", false, {}, {}},
      {"\xEF\xBB\xBFkorvela settings 1\nwindow fullscreen\n", false, {}, {}},
      {"window fullscreen\nkorvela settings 1\n", false, {}, {}},
      {too_long, false, {}, {}},
  };
  for (const Case& c : cases) {
    const WindowSettingsRead read = ReadWindowSettings(c.text);
    EXPECT_EQ(read.whole, c.whole) << c.text;
    EXPECT_EQ(read.settings, c.settings) << c.text;
    EXPECT_EQ(read.bad_lines, c.bad_lines) << c.text;
  }
}

TEST(WindowSettingsTest, WhatTheCommandLineGaveForTheRunIsNotKeptUnlessThePlayerChangedIt) {
  const WindowSettings kept{.fullscreen = true,
                            .size = ScreenSize{1000, 750},
                            .position = ScreenPoint{100, 60},
                            .scaling = Scaling::kSharp};
  // Started with --fullscreen --scale 2 --scaling integer.
  const WindowSettings opened{.fullscreen = true,
                              .size = ScreenSize{1280, 960},
                              .position = ScreenPoint{100, 60},
                              .scaling = Scaling::kInteger};
  const SettingsGiven all{.fullscreen = true, .size = true, .scaling = true};
  struct Case {
    const char* what;
    WindowSettings now;
    SettingsGiven given;
    WindowSettings left;
  };
  WindowSettings moved = opened;
  moved.position = ScreenPoint{300, 200};
  WindowSettings resized = opened;
  resized.size = ScreenSize{900, 700};
  WindowSettings switched = opened;
  switched.fullscreen = false;
  const std::vector<Case> cases = {
      {"left as it opened",
       opened,
       all,
       {true, ScreenSize{1000, 750}, ScreenPoint{100, 60}, Scaling::kSharp}},
      {"moved", moved, all, {true, ScreenSize{1000, 750}, ScreenPoint{300, 200}, Scaling::kSharp}},
      {"resized",
       resized,
       all,
       {true, ScreenSize{900, 700}, ScreenPoint{100, 60}, Scaling::kSharp}},
      {"switched by Alt+Enter",
       switched,
       all,
       {false, ScreenSize{1000, 750}, ScreenPoint{100, 60}, Scaling::kSharp}},
      // With nothing given, the run's window is what is kept, whatever it was before.
      {"nothing given", opened, {}, opened},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsToKeep(kept, opened, c.now, c.given), c.left) << c.what;
  }
  // Given with nothing kept before: the setting is left unset, and the next run has its default.
  EXPECT_EQ(SettingsToKeep({}, opened, opened, all), (WindowSettings{.position = opened.position}));
}

TEST(WindowBoundsTest, AKeptWindowIsBroughtOntoTheDisplaysThereAre) {
  // A laptop's screen with a panel of 32 pixels at the top, and beside it on the right a larger
  // display whose top stands 200 pixels lower.
  const DisplayArea laptop{{0, 0, 1366, 768}, {0, 32, 1366, 736}};
  const DisplayArea right{{1366, 200, 1920, 1080}, {1366, 200, 1920, 1080}};
  const std::vector<DisplayArea> one = {laptop};
  const std::vector<DisplayArea> two = {laptop, right};
  struct Case {
    const char* what;
    const std::vector<DisplayArea>& displays;
    ScreenSize size;
    std::optional<ScreenPoint> position;
    ScreenSize fitted;
    std::optional<ScreenPoint> kept;
    int display;
  };
  const std::vector<Case> cases = {
      {"fits, centred", one, {1000, 750}, {}, {1000, 736}, {}, 0},
      {"fits where it was",
       one,
       {800, 600},
       ScreenPoint{100, 50},
       {800, 600},
       ScreenPoint{100, 50},
       0},
      {"too large for the usable area", one, {5000, 4000}, {}, {1366, 736}, {}, 0},
      {"too large, at the corner",
       one,
       {5000, 4000},
       ScreenPoint{0, 0},
       {1366, 736},
       ScreenPoint{0, 0},
       0},
      {"never below the smallest window", one, {640, 480}, {}, {640, 480}, {}, 0},
      // x = 5000: nothing on the screen, so centred.
      {"far to the right", one, {640, 480}, ScreenPoint{5000, 0}, {640, 480}, {}, 0},
      {"far above", one, {640, 480}, ScreenPoint{0, -5000}, {640, 480}, {}, 0},
      // A quarter exactly stays; less is dropped. 160 of 640 columns, then 159.
      {"a quarter on the screen",
       one,
       {640, 480},
       ScreenPoint{1206, 0},
       {640, 480},
       ScreenPoint{1206, 0},
       0},
      {"less than a quarter", one, {640, 480}, ScreenPoint{1207, 0}, {640, 480}, {}, 0},
      {"a quarter above the top",
       one,
       {640, 480},
       ScreenPoint{0, -360},
       {640, 480},
       ScreenPoint{0, -360},
       0},
      // The second display holds the window: its usable area decides the size.
      {"on the second display",
       two,
       {1800, 1000},
       ScreenPoint{1400, 250},
       {1800, 1000},
       ScreenPoint{1400, 250},
       1},
      {"too large for the second",
       two,
       {2500, 1500},
       ScreenPoint{1366, 200},
       {1920, 1080},
       ScreenPoint{1366, 200},
       1},
      // Half on each: the first of equals. Across the gap above the second display, the part
      // that is on no display does not count.
      {"half on each",
       two,
       {640, 480},
       ScreenPoint{1046, 250},
       {640, 480},
       ScreenPoint{1046, 250},
       0},
      {"mostly in the gap above the second",
       two,
       {800, 600},
       ScreenPoint{1500, -300},
       {800, 600},
       {},
       1},
      // The second display unplugged since: the window comes back to the first.
      {"where the second display was",
       one,
       {1800, 1000},
       ScreenPoint{1400, 250},
       {1366, 736},
       {},
       0},
  };
  for (const Case& c : cases) {
    const WindowBounds bounds = FitWindowToDisplays(c.size, c.position, c.displays);
    EXPECT_EQ(bounds.size, c.fitted) << c.what;
    EXPECT_EQ(bounds.position, c.kept) << c.what;
    EXPECT_EQ(bounds.display, c.display) << c.what;
  }
}

TEST(WindowBoundsTest, WithNoDisplaysKnownNothingChanges) {
  const WindowBounds bounds = FitWindowToDisplays({5000, 4000}, ScreenPoint{9000, 9000}, {});
  EXPECT_EQ(bounds.size, (ScreenSize{5000, 4000}));
  EXPECT_EQ(bounds.position, (ScreenPoint{9000, 9000}));
}

}  // namespace
}  // namespace korvela
