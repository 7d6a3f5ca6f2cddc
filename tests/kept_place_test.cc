// The kept place's text: what is written, and what a reader makes of every text it may find; and
// the data folder that the environment names on Linux.
#include "hosting/kept_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/game.h"

namespace korvela {
namespace {

TEST(KeptPlaceTest, TheTextIsTheVersionLineAndTheCell) {
  EXPECT_EQ(KeptPlaceText(2188), "korvela place 1\ncell 2188\n");
  EXPECT_EQ(ReadKeptPlace(KeptPlaceText(2188), CanContinueAt), 2188);
}

TEST(KeptPlaceTest, EveryTextThatIsNoWholeKeptPlaceGivesNone) {
  struct Case {
    std::string text;
    std::optional<int> cell;
  };
  const std::string v = "korvela place 1\n";
  const std::vector<Case> cases = {
      {v + "cell 2188\n", 2188},
      // The start cell is a mountain, and a place all the same; the last cell of the map is water.
      {v + "cell 1798\n", 1798},
      {v + "cell 5890\n", 5890},
      {v + "cell 1804\n", 1804},
      {v + "cell 5978\n", std::nullopt},
      {v + "cell 5979\n", std::nullopt},
      {v + "cell 0\n", std::nullopt},
      {v + "cell -1\n", std::nullopt},
      {v + "cell +2188\n", std::nullopt},
      {v + "cell 99999999999999999999\n", std::nullopt},
      {v + "cell 2189\n", 2189},
      // Water, a mountain beside the start, a wall.
      {v + "cell 1\n", std::nullopt},
      {v + "cell 1797\n", std::nullopt},
      {v + "cell 2192\n", std::nullopt},
      // Missing or empty, cut short anywhere, of another version, with leading junk.
      {"", std::nullopt},
      {"\n", std::nullopt},
      {v, std::nullopt},
      {v + "cell 2188", std::nullopt},
      {v + "cell 21", std::nullopt},
      {v + "cell", std::nullopt},
      {"korvela pl", std::nullopt},
      {"korvela place 2\ncell 2188\n", std::nullopt},
      {"korvela place 10\ncell 2188\n", std::nullopt},
      {" korvela place 1\ncell 2188\n", std::nullopt},
      {"#korvela place 1\ncell 2188\n", std::nullopt},
      {"\xEF\xBB\xBFkorvela place 1\ncell 2188\n", std::nullopt},
      {"cell 2188\nkorvela place 1\n", std::nullopt},
      // The cell line must be the name, one space and plain digits.
      {v + "cell  2188\n", std::nullopt},
      {v + "cell 2188 \n", std::nullopt},
      {v + "cell 2188x\n", std::nullopt},
      {v + "cell 0x88\n", std::nullopt},
      {v + "Cell 2188\n", std::nullopt},
      {v + "cell\t2188\n", std::nullopt},
      {v + "\ncell 2188\n", std::nullopt},
      {v + "cell 2188\ncell 2189\n", std::nullopt},
      // Lines a later version may add are left alone; a line of no such form is not.
      {v + "cell 2188\nfacing north\n", 2188},
      {v + "steps 12\ncell 2188\n", 2188},
      {v + "cell 2188\ngarbage\n", std::nullopt},
      // Line ends of an editor on Windows.
      {"korvela place 1\r\ncell 2188\r\n", 2188},
      // Binary garbage, a zero byte in a line, and more than a reader takes.
      {std::string("\x00\x01\xFF\xFE", 4), std::nullopt},
      {v + std::string("cell 2188\0\n", 11), std::nullopt},
      {v + "cell 2188\n" + "note " + std::string(300, 'a') + "\n", std::nullopt},
      {v + "cell 2188\n" + std::string(300, '\n'), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadKeptPlace(c.text, CanContinueAt), c.cell) << "\"" << c.text << "\"";
  }
  // Just under and just over what a reader takes.
  const std::string kept = v + "cell 2188\n";
  std::string padded =
      kept + "note " + std::string(kKeptPlaceMaxBytes - kept.size() - 6, 'a') + "\n";
  ASSERT_EQ(padded.size(), kKeptPlaceMaxBytes);
  EXPECT_EQ(ReadKeptPlace(padded, CanContinueAt), 2188);
  padded.insert(padded.size() - 1, "a");
  EXPECT_EQ(ReadKeptPlace(padded, CanContinueAt), std::nullopt);
}

TEST(KeptPlaceTest, TheDataFolderFollowsTheXdgRules) {
  struct Case {
    const char* xdg_data_home;
    const char* home;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"/data", "/home/p", "/data/korvela/"},
      // A trailing separator, or several, gives no doubled one.
      {"/data/", "/home/p", "/data/korvela/"},
      {"/data//", "/home/p/", "/data/korvela/"},
      {"/", "/home/p", "/korvela/"},
      // Unset, empty or relative, XDG_DATA_HOME gives way to HOME's default.
      {nullptr, "/home/p", "/home/p/.local/share/korvela/"},
      {"", "/home/p", "/home/p/.local/share/korvela/"},
      {"rel/data", "/home/p/", "/home/p/.local/share/korvela/"},
      {"./data", "/home/p", "/home/p/.local/share/korvela/"},
      {"~/data", "/home/p", "/home/p/.local/share/korvela/"},
      // With no absolute HOME either there is no folder: never the root, never the current one.
      {"", "", ""},
      {nullptr, nullptr, ""},
      {"rel", "home/p", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::string folder = XdgDataFolder(c.xdg_data_home, c.home, error);
    const std::string named = std::string(c.xdg_data_home ? c.xdg_data_home : "(unset)") + " " +
                              (c.home ? c.home : "(unset)");
    EXPECT_EQ(folder, c.folder) << named;
    EXPECT_EQ(error.empty(), !c.folder.empty()) << named << ": " << error;
  }
}

}  // namespace
}  // namespace korvela
