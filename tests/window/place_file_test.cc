// The place file in a folder of the test's own: what a reader makes of every file it may find
// there (saying so in one line, never hanging), and the writer leaving one whole file, the last
// cell kept included.
#include "platform/sdl/place_file.h"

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
#include <vector>

#include "game/game.h"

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

TEST_F(PlaceFileTest, AFolderThatCannotBeMadeIsSaidOnceAndNothingMoreIsKept) {
  // The folder's parent is a plain file.
  std::ofstream(root_ / "plain") << "x";
  folder_ = (root_ / "plain" / "korvela").string() + "/";
  testing::internal::CaptureStderr();
  {
    PlaceFile file(folder_);
    file.Keep(1799);
    file.Finish();
  }
  {
    PlaceFile file(folder_);
    file.Keep(1799);
    // Given time for a second write, which never comes after the first failed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    file.Keep(1800);
    file.Keep(1801);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  // One line for each run.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(said.find("'" + PathOfFile() + "'"), std::string::npos) << said;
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
