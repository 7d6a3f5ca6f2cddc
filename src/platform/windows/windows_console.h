// The console of whoever started the Windows program: borrowed for what the program prints before
// its window opens, handed back once it is open. Elsewhere there is nothing to borrow.
#pragma once

namespace korvela {

// Once the window is open the program is its window alone, as a Windows program is: a console
// borrowed at the start is handed back, so that Ctrl+C typed there, or that console closing,
// leave the game alone. Does nothing when no console was borrowed.
void ReleaseStartingConsole();

}  // namespace korvela
