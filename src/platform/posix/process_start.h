// What the program sets up first on a POSIX system, before any library runs: standard streams
// that exist, the signals that end it in order, and SIGPIPE ignored. Nothing on Windows.
#pragma once

namespace korvela {

// Called at the very top of main. Opens /dev/null onto any of descriptors 0 to 2 that is closed,
// so that nothing opened later (the display's connection) takes its number and no line meant for
// standard error lands in it. Catches SIGINT, SIGTERM and SIGHUP, from here on, for the window to
// end the game by (EndingSignalCame), and holds them back until TakeEndingSignalsOnThisThread;
// SIGQUIT keeps its default, a core dump on request. Ignores
// SIGPIPE: a closed pipe on standard error loses the trace and nothing else.
void PrepareProcess();

// PrepareProcess holds the three back (the threads started after it keep them held); this lets
// them in on the calling thread, the main one, where the window's loop looks for them. One that
// came before is taken now.
void TakeEndingSignalsOnThisThread();

// Whether SIGINT, SIGTERM or SIGHUP has come since PrepareProcess. Safe on any thread.
bool EndingSignalCame();

}  // namespace korvela
