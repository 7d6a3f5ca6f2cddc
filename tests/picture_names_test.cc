// The F12 pictures' folder as user-dirs.dirs names it, and their names.
#include "hosting/picture_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvela {
namespace {

TEST(PictureNamesTest, ThePicturesFolderIsReadInTheFormsTheFileHasAndNoOther) {
  struct Case {
    std::string text;
    std::optional<std::string> folder;
  };
  // The file as xdg-user-dirs-update writes it, with its comment and other folders.
  const std::string written =
      "# This file is written by xdg-user-dirs-update\n"
      "# If you want to change or add directories, just edit the line you're\n"
      "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
      "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";
  const std::vector<Case> cases = {
      {written, "/home/ada/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ada"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\$shots\"\r\n", "/home/ada/My \"best\" $shots"},
      {"  XDG_PICTURES_DIR = \"$HOME/Pictures\"  \n", "/home/ada/Pictures"},
      {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"", "/second"},
      // A line of another form leaves the one before it standing.
      {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=second\n", "/first"},
      // Nothing named, or not in a form the file has: relative, another variable, no quotes,
      // unclosed, something after the quotes, a command, a control character, commented out.
      {"", std::nullopt},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"~/Pictures\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOMER/Pictures\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"${HOME}/Pictures\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"; rm -rf ~\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"/tmp/a\x1b[2Jb\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"/tmp/\\\"\n", std::nullopt},
      {"# XDG_PICTURES_DIR=\"/srv/pictures\"\n", std::nullopt},
      {"XDG_PICTURES_DIRS=\"/srv/pictures\"\n", std::nullopt},
      {std::string(kUserDirsMaxBytes, '\n') + "XDG_PICTURES_DIR=\"/srv\"\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PicturesFolderIn(c.text, "/home/ada"), c.folder) << c.text;
  }
  // $HOME needs a home that is an absolute path; a home given with its slash gets no second one.
  EXPECT_EQ(PicturesFolderIn("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""), std::nullopt);
  EXPECT_EQ(PicturesFolderIn("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "home"), std::nullopt);
  EXPECT_EQ(PicturesFolderIn("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/ada/"),
            "/home/ada/Pictures");
  EXPECT_EQ(PicturesFolderIn("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/"), "/Pictures");
}

TEST(PictureNamesTest, APictureIsNamedByItsMomentAndThenByItsNumberInThatSecond) {
  const PictureTime time{2027, 1, 4, 9, 5, 7};
  EXPECT_EQ(PictureFileName(time, 1), "korvela-20270104-090507.png");
  EXPECT_EQ(PictureFileName(time, 2), "korvela-20270104-090507-2.png");
  EXPECT_EQ(PictureFileName(time, 13), "korvela-20270104-090507-13.png");
  EXPECT_EQ(PictureFileName({1999, 12, 31, 23, 59, 60}, 1), "korvela-19991231-235960.png");
}

}  // namespace
}  // namespace korvela
