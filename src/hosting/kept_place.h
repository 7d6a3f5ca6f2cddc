// The kept place's text, the same on every host: a version line, then the explorer's cell, e.g.
// "korvela place 1\ncell 2188\n". Plain text, so that a person can read it and a later version can
// add lines. And the folder the desktop keeps it in on Linux, from the environment.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvela {

// A kept place is a few dozen bytes; a reader takes at most this many, and more is not one.
inline constexpr size_t kKeptPlaceMaxBytes = 256;

// Whether a cell is one the explorer can be put back on; the game's rule, handed in by the entry.
using PlaceCheck = bool (*)(int cell);

// The text that keeps the cell.
std::string KeptPlaceText(int cell);

// The cell that the text keeps, or nothing when the text is not a whole kept place of this
// version with a cell that `can_continue` accepts. A reader that took more than
// kKeptPlaceMaxBytes gives nothing either. Lines of other names are left for later versions.
std::optional<int> ReadKeptPlace(std::string_view text, PlaceCheck can_continue);

// The game's data folder on Linux, from the values of XDG_DATA_HOME and HOME (null when unset),
// read as the XDG base directory rules read them: "$XDG_DATA_HOME/korvela/" where that is an
// absolute path, else "$HOME/.local/share/korvela/"; an empty XDG_DATA_HOME counts as unset and a
// relative one is ignored, so the place never lands in the root folder nor in whatever folder the
// game was started from. Empty, with `error` saying why, when HOME is no absolute path either.
std::string XdgDataFolder(const char* xdg_data_home, const char* home, std::string& error);

}  // namespace korvela
