// The place file in a folder of the test's own: what a reader makes of every file it may find
// there (saying so in one line, never hanging), and the writer leaving one whole file, the last
// cell kept included, through failures, a folder gone, links and leftovers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/sdl/kept_file.h"

namespace korvela {
namespace {

namespace fs = std::filesystem;

class PlaceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "korvela-place.XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    root_ = name;
    folder_ = (root_ / "korvela").string() + "/";
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string PathOfFile() const { return folder_ + PlaceFile::kFileName; }
  void WriteFile(const std::string& content) {
    fs::create_directories(folder_);
    std::ofstream(PathOfFile(), std::ios::binary) << content;
  }
  std::string ReadFile() const {
    std::ifstream in(PathOfFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // What Read gives, and the lines it writes on standard error.
  std::optional<int> ReadPlace(std::string& said) {
    testing::internal::CaptureStderr();
    std::optional<int> cell;
    {
      PlaceFile file(folder_);
      cell = file.Read(CanContinueAt);
    }
    said = testing::internal::GetCapturedStderr();
    return cell;
  }
  // The folder's parent made a plain file, so that no write can reach the folder: returned.
  fs::path PlainFileAsParent() {
    const fs::path plain = root_ / "plain";
    std::ofstream(plain) << "x";
    folder_ = (plain / "korvela").string() + "/";
    return plain;
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path root_;
  std::string folder_;
};

TEST_F(PlaceFileTest, AMissingFileOrFolderIsNoPlaceAndSaysNothing) {
  std::string said;
  EXPECT_EQ(ReadPlace(said), std::nullopt);
  EXPECT_EQ(said, "");
  WriteFile("korvela place 1\ncell 2188\n");
  EXPECT_EQ(ReadPlace(said), 2188);
  EXPECT_EQ(said, "");
}

TEST_F(PlaceFileTest, AFileThatHoldsNoPlaceIsSaidInOneLineNamingIt) {
  const std::vector<std::string> contents = {
      "",
      "korvela place 1\ncell 21",
      "korvela place 2\ncell 2188\n",
      "korvela place 1\ncell 1\n",
      std::string("\x7F"
                  "ELF\x02\x01\x01\0\0",
                  9),
      "korvela place 1\ncell 2188\n" + std::string(100000, 'x')};
  for (const std::string& content : contents) {
    WriteFile(content);
    std::string said;
    EXPECT_EQ(ReadPlace(said), std::nullopt) << content.substr(0, 30);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("'" + PathOfFile() + "'"), std::string::npos) << said;
  }
}

TEST_F(PlaceFileTest, ADirectoryOrAPipeInTheFilesPlaceIsSaidAndNeverWaitedOn) {
  fs::create_directories(PathOfFile());
  std::string said;
  EXPECT_EQ(ReadPlace(said), std::nullopt);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  fs::remove(PathOfFile());
  // Nobody writes into the pipe: a reader that opened it blocking would wait for ever.
  ASSERT_EQ(mkfifo(PathOfFile().c_str(), 0600), 0);
  EXPECT_EQ(ReadPlace(said), std::nullopt);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(PlaceFileTest, TheLastCellKeptIsWrittenWholeByTheEndAndNothingElseStays) {
  {
    PlaceFile file(folder_);
    // The first is written at once, the others come within a second of it and wait; the end
    // writes the last of them.
    for (int cell : {1799, 1800, 1801, 1899}) file.Keep(cell);
    file.Finish();
  }
  EXPECT_EQ(ReadFile(), "korvela place 1\ncell 1899\n");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{PlaceFile::kFileName});
  // The folder is made again if it went away, and the file replaced whole.
  fs::remove_all(folder_);
  {
    PlaceFile file(folder_);
    file.Keep(2188);
  }
  EXPECT_EQ(ReadFile(), "korvela place 1\ncell 2188\n");
  std::string said;
  EXPECT_EQ(ReadPlace(said), 2188);
}

TEST_F(PlaceFileTest, TwoGamesAtOnceLeaveOneWholeFileTheLastOnesWrite) {
  for (int round = 0; round < 20; ++round) {
    {
      PlaceFile one(folder_);
      PlaceFile two(folder_);
      one.Keep(1799);
      two.Keep(2188);
      one.Keep(1800);
      two.Keep(2189);
    }
    const std::string text = ReadFile();
    EXPECT_TRUE(text == "korvela place 1\ncell 1800\n" || text == "korvela place 1\ncell 2189\n")
        << text;
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{PlaceFile::kFileName});
  }
  // Written last, the second game's place is the one that stays.
  {
    PlaceFile one(folder_);
    one.Keep(1799);
    one.Finish();
    PlaceFile two(folder_);
    two.Keep(2188);
  }
  EXPECT_EQ(ReadFile(), "korvela place 1\ncell 2188\n");
}

TEST_F(PlaceFileTest, AFailedWriteIsSaidOnceForEachReasonAndTriedAgainAtTheNextStep) {
  // The folder's parent is a plain file, then the file is a link to a folder: two reasons.
  const fs::path plain = PlainFileAsParent();
  testing::internal::CaptureStderr();
  {
    PlaceFile file(folder_);
    file.Keep(1799);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Tried again a second after the first try, for the same reason: no second line.
    file.Keep(1800);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    fs::remove(plain);
    fs::create_directories(root_ / "a-folder");
    fs::create_directories(folder_);
    fs::create_symlink(root_ / "a-folder", PathOfFile());
    file.Keep(1801);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    // The way is clear again: the next step is kept.
    fs::remove(PathOfFile());
    file.Keep(1802);
    file.Finish();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(said.find("'" + plain.string() + "' is a file, not a folder"), std::string::npos)
      << said;
  EXPECT_NE(
      said.find("leads to '" + (root_ / "a-folder").string() + "', which is not a plain file"),
      std::string::npos)
      << said;
  EXPECT_NE(said.find("'" + PathOfFile() + "'"), std::string::npos) << said;
  EXPECT_EQ(ReadFile(), "korvela place 1\ncell 1802\n");
  EXPECT_TRUE(fs::is_empty(root_ / "a-folder"));
}

TEST_F(PlaceFileTest, AStepThatFailedIsWrittenAtTheEndWhenTheWayIsClearByThen) {
  const fs::path plain = PlainFileAsParent();
  testing::internal::CaptureStderr();
  {
    PlaceFile file(folder_);
    file.Keep(1799);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fs::remove(plain);
    file.Finish();
  }
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadFile(), "korvela place 1\ncell 1799\n");
}

TEST_F(PlaceFileTest, TheDataFolderIsMadeAgainWithItsParents) {
  folder_ = (root_ / "data" / "home" / "korvela").string() + "/";
  PlaceFile file(folder_);
  file.Keep(1799);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  fs::remove_all(root_ / "data");
  file.Keep(1800);
  file.Finish();
  EXPECT_EQ(ReadFile(), "korvela place 1\ncell 1800\n");
  EXPECT_EQ(fs::status(root_ / "data").permissions() & fs::perms::all, fs::perms::owner_all);
}

// The file is a link, or a chain of them: the file at their end is written and every link stays.
TEST_F(PlaceFileTest, ALinkIsWrittenWhereItLeadsAndStaysALink) {
  fs::create_directories(folder_);
  fs::create_directories(root_ / "elsewhere");
  const fs::path target = root_ / "elsewhere" / "mine.txt";
  struct Case {
    std::string name;
    std::vector<std::pair<fs::path, fs::path>> links;  // link, what it holds
    bool target_there;
  };
  const std::vector<Case> cases = {
      {"relative", {{PathOfFile(), "../elsewhere/mine.txt"}}, true},
      {"absolute", {{PathOfFile(), target}}, true},
      {"a chain", {{PathOfFile(), root_ / "hop"}, {root_ / "hop", "elsewhere/mine.txt"}}, true},
      // A link that leads nowhere yet: the file is made where it leads.
      {"dangling", {{PathOfFile(), target}}, false},
  };
  for (const Case& c : cases) {
    fs::remove(target);
    if (c.target_there) std::ofstream(target) << "korvela place 1\ncell 2188\n";
    for (const auto& [link, holds] : c.links) {
      fs::remove(link);
      fs::create_symlink(holds, link);
    }
    std::string said;
    EXPECT_EQ(ReadPlace(said), c.target_there ? std::optional<int>(2188) : std::nullopt) << c.name;
    {
      PlaceFile file(folder_);
      file.Keep(1799);
    }
    for (const auto& [link, holds] : c.links) {
      EXPECT_TRUE(fs::is_symlink(link)) << c.name;
      EXPECT_EQ(fs::read_symlink(link), holds) << c.name;
    }
    std::ifstream in(target);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "korvela place 1\ncell 1799\n") << c.name;
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{PlaceFile::kFileName}) << c.name;
    EXPECT_EQ(fs::directory_iterator(root_ / "elsewhere")->path(), target) << c.name;
  }
}

// A link that leads to no plain file, or nowhere for ever, is a file that cannot be written:
// said in a line, and nothing it leads to is touched.
TEST_F(PlaceFileTest, ALinkToWhatIsNoPlainFileIsNotFollowed) {
  fs::create_directories(folder_);
  fs::create_directories(root_ / "a-folder");
  ASSERT_EQ(mkfifo((root_ / "a-pipe").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::vector<std::pair<fs::path, fs::path>>>> cases = {
      {"a folder", {{PathOfFile(), root_ / "a-folder"}}},
      {"a pipe", {{PathOfFile(), root_ / "a-pipe"}}},
      {"a device", {{PathOfFile(), "/dev/null"}}},
      {"a loop", {{PathOfFile(), root_ / "hop"}, {root_ / "hop", PathOfFile()}}},
      {"a missing folder", {{PathOfFile(), root_ / "gone" / "mine.txt"}}},
  };
  for (const auto& [name, links] : cases) {
    for (const auto& [link, holds] : links) {
      fs::remove(link);
      fs::create_symlink(holds, link);
    }
    testing::internal::CaptureStderr();
    {
      PlaceFile file(folder_);
      file.Keep(1799);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << name << ": " << said;
    EXPECT_TRUE(fs::is_symlink(PathOfFile())) << name;
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{PlaceFile::kFileName}) << name;
  }
  EXPECT_TRUE(fs::is_empty(root_ / "a-folder"));
  EXPECT_TRUE(fs::is_fifo(root_ / "a-pipe"));
  EXPECT_FALSE(fs::exists(root_ / "gone"));
}

// At the start the writer removes its own temporary files that are older than a minute, and
// nothing else: not a young one, another name's, a folder, a link, nor a name of another shape.
TEST_F(PlaceFileTest, OldTemporaryFilesAreRemovedAndNothingElse) {
  fs::create_directories(folder_);
  std::ofstream(root_ / "linked") << "x";
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  const std::vector<std::pair<std::string, bool>> entries = {
      {"place.txt.Ab12Cd.tmp", true},   {"place.txt.4242.tmp", true},
      {"place.txt.young1.tmp", false},  {"place.txt.backup", false},
      {"place.txt.Ab12Cd", false},      {"place.txt..tmp", false},
      {"place.txt.a-b.tmp", false},     {"other.txt.Ab12Cd.tmp", false},
      {"xplace.txt.Ab12Cd.tmp", false}, {"place.txt.folder.tmp", false},
      {"place.txt.linked.tmp", false},
  };
  for (const auto& [name, removed] : entries) {
    const fs::path path = folder_ + name;
    if (name == "place.txt.folder.tmp") {
      fs::create_directories(path);
    } else if (name == "place.txt.linked.tmp") {
      fs::create_symlink(root_ / "linked", path);
      continue;
    } else {
      std::ofstream(path) << "korvela place 1\n";
    }
    if (name != "place.txt.young1.tmp") fs::last_write_time(path, old);
  }
  fs::last_write_time(root_ / "linked", old);
  {
    PlaceFile file(folder_);
    file.Finish();
  }
  for (const auto& [name, removed] : entries) {
    EXPECT_EQ(fs::exists(fs::symlink_status(folder_ + name)), !removed) << name;
  }
  EXPECT_TRUE(fs::exists(root_ / "linked"));
}

TEST_F(PlaceFileTest, ThePathIsWrittenPrintable) {
  // A folder whose name holds an escape and a line break, as an environment may give it.
  folder_ = (root_ / "a\x1B[31m\nb").string() + "/korvela/";
  WriteFile("damaged");
  std::string said;
  EXPECT_EQ(ReadPlace(said), std::nullopt);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(said.find('\x1B'), std::string::npos) << said;
  EXPECT_NE(said.find("a\\x1B[31m\\x0Ab/korvela/place.txt'"), std::string::npos) << said;
}

}  // namespace
}  // namespace korvela
