// The command line: every good form and every bad one, with the options, status and text.
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvela {
namespace {

// Turns a braced list into the vector the parser takes, so calls can sit inside test macros and in
// a range-for list. The vector copies only the views. They stay valid after the list is gone
// because the text is string literals, so don't pass it temporary strings.
std::vector<std::string_view> Args(std::initializer_list<std::string_view> args) { return args; }

// One accepted command line and the options it must give. Rows are filled by position, so a new
// field has to go in the same place in each row.
struct GoodCase {
  std::vector<std::string_view> args;
  bool fullscreen;
  int scale;
  bool paced;
};

TEST(OptionsTest, GoodCommandLinesRunWithTheirOptions) {
  // The empty row fixes the defaults: windowed, scale 1, paced. Other rows change only what their
  // arguments ask for, so {"--unpaced"} still expects scale 1. Both "--scale 2" and "--scale=3"
  // are good forms, and a closing "--" with nothing after it is no error.
  const GoodCase cases[] = {
      {{}, false, 1, true},
      {{"--fullscreen"}, true, 1, true},
      {{"--window"}, false, 1, true},
      // Of --fullscreen and --window the last one given wins.
      {{"--fullscreen", "--window"}, false, 1, true},
      {{"--window", "--fullscreen"}, true, 1, true},
      {{"--scale", "1"}, false, 1, true},
      {{"--scale", "2"}, false, 2, true},
      {{"--scale", "8"}, false, 8, true},
      {{"--scale=3"}, false, 3, true},
      {{"--scale", "2", "--scale", "5"}, false, 5, true},
      {{"--unpaced"}, false, 1, false},
      {{"--unpaced", "--fullscreen", "--scale", "4"}, true, 4, false},
      {{"--scale", "3", "--"}, false, 3, true},
  };
  for (const GoodCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    // The arguments are joined back into one line because the loop runs many rows through the same
    // checks; without the trace a failure would not tell which row it came from.
    std::string shown;
    for (std::string_view arg : c.args) shown += std::string(arg) + " ";
    SCOPED_TRACE("korvela " + shown);
    // The options count only when the action is kRun, so a mismatch ends the test here; the
    // parser's text is shown because it would hold the error message.
    ASSERT_EQ(line.action, CommandAction::kRun) << line.text;
    EXPECT_EQ(line.options.fullscreen, c.fullscreen);
    EXPECT_EQ(line.options.scale, c.scale);
    EXPECT_EQ(line.options.paced, c.paced);
    EXPECT_EQ(line.status, 0);
    EXPECT_EQ(line.text, "");
  }
}

struct BadCase {
  std::vector<std::string_view> args;
  // Only the part that differs from row to row; the program's name before it and the hint after it
  // are added where the text is compared.
  std::string message;
};

TEST(OptionsTest, BadCommandLinesGiveOneLineAndStatusTwo) {
  // "-hv" is refused whole, so short options cannot be bundled. After "--" even "--help" is a
  // plain argument. Some literals are split in two because a \x escape takes every hex digit that
  // follows: "\x9b7mX" would read 9b7 as one number, while "\x9b" "7mX" keeps the byte 9B and then
  // a 7.
  const BadCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-hv"}, "unknown option '-hv'"},
      {{"--scale"}, "--scale needs a number from 1 to 8"},
      {{"--fullscreen", "--scale"}, "--scale needs a number from 1 to 8"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
      {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
      {{"--scale", "-1"}, "--scale takes a whole number from 1 to 8, not '-1'"},
      {{"--scale", "+2"}, "--scale takes a whole number from 1 to 8, not '+2'"},
      {{"--scale", "2x"}, "--scale takes a whole number from 1 to 8, not '2x'"},
      {{"--scale", "abc"}, "--scale takes a whole number from 1 to 8, not 'abc'"},
      {{"--scale", " 2"}, "--scale takes a whole number from 1 to 8, not ' 2'"},
      {{"--scale", "2.0"}, "--scale takes a whole number from 1 to 8, not '2.0'"},
      {{"--scale", ""}, "--scale takes a whole number from 1 to 8, not ''"},
      {{"--scale="}, "--scale takes a whole number from 1 to 8, not ''"},
      // Too large for an int, and once more than that again.
      {{"--scale", "2147483648"}, "--scale takes a whole number from 1 to 8, not '2147483648'"},
      {{"--scale", "99999999999999999999"},
       "--scale takes a whole number from 1 to 8, not '99999999999999999999'"},
      {{"game"}, "unexpected argument 'game'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--window", "2"}, "unexpected argument '2'"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--help=1"}, "--help takes no value"},
      // An error met before --version decides; a --help that is --scale's value asks for no help.
      {{"--bogus", "--version"}, "unknown option '--bogus'"},
      {{"--scale", "--help"}, "--scale takes a whole number from 1 to 8, not '--help'"},
      // A control character cannot break the line or reach the terminal as it is.
      {{"--bo\ngus\x1b[31m"}, "unknown option '--bo\\x0Agus\\x1B[31m'"},
      // Nor one of the 8-bit controls, raw (CSI, OSC, ST) or in UTF-8; DEL and any byte beyond
      // ASCII are written the same way.
      {{"--e\x9b"
        "7mX"},
       "unknown option '--e\\x9B7mX'"},
      {{"--f\x9d"
        "2;T\x9c"},
       "unknown option '--f\\x9D2;T\\x9C'"},
      {{"--g\xc2\x9b"
        "7m"},
       "unknown option '--g\\xC2\\x9B7m'"},
      {{"x\x7f\x80\x9f\xa0\xff"}, "unexpected argument 'x\\x7F\\x80\\x9F\\xA0\\xFF'"},
      {{"--scale", "\xc3\xa9"}, "--scale takes a whole number from 1 to 8, not '\\xC3\\xA9'"},
      {{"--scaling"}, "--scaling needs 'sharp' or 'integer'"},
      {{"--scaling", "smooth"}, "--scaling takes 'sharp' or 'integer', not 'smooth'"},
      {{"--scaling", "Sharp"}, "--scaling takes 'sharp' or 'integer', not 'Sharp'"},
      {{"--scaling="}, "--scaling takes 'sharp' or 'integer', not ''"},
      {{"--scaling", "integer "}, "--scaling takes 'sharp' or 'integer', not 'integer '"},
  };
  for (const BadCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(line.action, CommandAction::kError);
    EXPECT_EQ(line.status, 2);
    // The whole text is compared, not a part of it. For "-x" it is "korvela: unknown option '-x'
    // (try 'korvela --help')" and one newline, so a second message or a missing line end fails
    // too.
    EXPECT_EQ(line.text, "korvela: " + c.message + " (try 'korvela --help')\n");
  }
}

TEST(OptionsTest, ScalingIsSharpUnlessIntegerIsAsked) {
  struct ScalingCase {
    std::vector<std::string_view> args;
    bool integer_scaling;
    // True once --scale appears, whatever its value: "--scale 1" sets it though 1 is also the
    // default, which the scale alone could not show.
    bool scale_given;
  };
  const ScalingCase cases[] = {
      {{}, false, false},
      {{"--scaling", "sharp"}, false, false},
      {{"--scaling", "integer"}, true, false},
      {{"--scaling=integer"}, true, false},
      // The last one given wins, as with --scale.
      {{"--scaling", "integer", "--scaling=sharp"}, false, false},
      {{"--scale", "1"}, false, true},
      {{"--scaling", "integer", "--scale", "2"}, true, true},
  };
  for (const ScalingCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    ASSERT_EQ(line.action, CommandAction::kRun) << line.text;
    EXPECT_EQ(line.options.integer_scaling, c.integer_scaling);
    EXPECT_EQ(line.options.scale_given, c.scale_given);
  }
}

TEST(OptionsTest, HelpListsEveryOptionOnStandardOutput) {
  // The help wins wherever it stands, before or after a mistake, or the version.
  for (const auto& args :
       {Args({"-h"}), Args({"--help"}), Args({"--scale", "3", "--help"}),
        Args({"--help", "--bogus"}), Args({"--bogus", "--help"}), Args({"--bogus", "-h"}),
        Args({"game", "--fullscreen", "-h"}), Args({"--scale", "9", "--help"}),
        Args({"--version", "-h"}), Args({"--scale=0", "-h"})}) {
    const CommandLine line = ParseCommandLine(args);
    // Some of these lists hold mistakes, such as "--scale 9", so the parser has to read on past an
    // error to find a later -h; the status is then 0, not 2.
    ASSERT_EQ(line.action, CommandAction::kHelp);
    EXPECT_EQ(line.status, 0);
    EXPECT_TRUE(line.text.starts_with("Usage: korvela [OPTION]...\n"));
    // Each entry is looked for as exact text anywhere in the help, so rewording the help means
    // changing this list as well.
    for (const char* option :
         {"--fullscreen", "--window", "--scale N", "--scaling MODE", "'sharp'", "'integer'",
          "--unpaced", "-h, --help", "--version", "the one given last wins"}) {
      EXPECT_NE(line.text.find(option), std::string::npos) << option;
    }
  }
}

TEST(OptionsTest, NoSaveKeepsNoPlaceAndTheHelpSaysWhereThePlaceIsKept) {
  EXPECT_TRUE(ParseCommandLine(Args({})).options.keep_files);
  // --no-save stands between other options to show that it takes no value from the list and that
  // the --scale before it still holds.
  const CommandLine line = ParseCommandLine(Args({"--scale", "2", "--no-save", "--unpaced"}));
  ASSERT_EQ(line.action, CommandAction::kRun);
  EXPECT_FALSE(line.options.keep_files);
  EXPECT_EQ(line.options.scale, 2);
  EXPECT_EQ(ParseCommandLine(Args({"--no-save=1"})).text,
            "korvela: --no-save takes no value (try 'korvela --help')\n");
  const std::string help = HelpText();
  // The place names for Linux and for Windows are both expected, whichever platform the test runs
  // on, so the help must not leave one out by platform.
  for (const char* words :
       {"--no-save", "\"Continue a game\"", "korvela/place.txt", "$XDG_DATA_HOME", "~/.local/share",
        "%APPDATA%", "settings.txt", "F12 keeps no picture", "~/Pictures"}) {
    EXPECT_NE(help.find(words), std::string::npos) << words;
  }
}

TEST(OptionsTest, TheWindowsOptionsSayWhetherTheyWereGivenToWinOverWhatWasKept) {
  const Options none = ParseCommandLine(Args({"--unpaced"})).options;
  EXPECT_FALSE(none.fullscreen_given || none.scale_given || none.scaling_given);
  // --window leaves fullscreen at false, the same as its default; only fullscreen_given tells this
  // line from one that says nothing about the window.
  const Options window = ParseCommandLine(Args({"--fullscreen", "--window"})).options;
  EXPECT_TRUE(window.fullscreen_given);
  EXPECT_FALSE(window.fullscreen);
  // The same holds for --scaling=sharp, which names the default and must still count as given.
  const Options sharp = ParseCommandLine(Args({"--scaling=sharp"})).options;
  EXPECT_TRUE(sharp.scaling_given);
  EXPECT_FALSE(sharp.integer_scaling);
}

TEST(OptionsTest, VersionIsTheProjectVersion) {
  // In the second list --version comes before the unknown option and decides. In the other order,
  // among the bad command lines above, the error does.
  for (const auto& args : {Args({"--version"}), Args({"--fullscreen", "--version", "--bogus"})}) {
    const CommandLine line = ParseCommandLine(args);
    ASSERT_EQ(line.action, CommandAction::kVersion);
    EXPECT_EQ(line.status, 0);
    // The expected number comes from the build's own macro, so a new version needs no change here.
    EXPECT_EQ(line.text, std::string("korvela ") + KORVELA_PROJECT_VERSION + "\n");
  }
}

TEST(OptionsTest, MainsArgumentsSkipTheProgramName) {
  const char* argv[] = {"/usr/bin/korvela", "--scale", "6", "--fullscreen", nullptr};
  // The count is 4 and leaves out the closing null pointer, as main's argc does.
  const CommandLine line = ParseCommandLine(4, argv);
  ASSERT_EQ(line.action, CommandAction::kRun);
  EXPECT_EQ(line.options.scale, 6);
  EXPECT_TRUE(line.options.fullscreen);
  // With a count of 1 only the program's name is there. Were it not skipped, "/usr/bin/korvela"
  // would be an unexpected argument and the action kError.
  EXPECT_EQ(ParseCommandLine(1, argv).action, CommandAction::kRun);
}

}  // namespace
}  // namespace korvela
