// Preloaded into the AddressSanitizer test run: shared libraries stay loaded until the process
// ends.
//
// SDL loads its X and EGL libraries at run time and unloads them in SDL_Quit. Memory that those
// libraries still pointed to from their own data then looks unreachable to LeakSanitizer, which
// reports it as leaks of "<unknown module>" that no suppression can name. With unloading turned
// into a no-op those libraries' data stays in place, the false reports go, and a real leak in the
// game or the window is still found.
extern "C" int dlclose(void* /*handle*/) { return 0; }
