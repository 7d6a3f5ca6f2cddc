// SDL's video for the life of the program: started once before the window opens, ended after
// everything of SDL is gone.
#pragma once

#include <string>

namespace korvela {

// SDL's last error, made printable: it may quote a text from outside, such as a variable of the
// environment or a device's name.
std::string SdlError();

class SdlVideo {
 public:
  // Starts SDL's video on a display; without one (SDL would fall back to a driver that shows
  // nothing) it does not start. On X, the display's errors and its loss end the program with
  // status 1 from here on. SDL turns SIGINT and SIGTERM into a quit unless the program has caught
  // them itself (the program does, at its start). The gamepads are started by the window, once
  // its first picture is out.
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  bool started() const { return started_; }
  // What went wrong, as one line for the player, when the video could not start.
  const std::string& error() const { return error_; }

 private:
  // Whether the driver SDL started shows its windows to someone.
  static bool OnADisplay();
  // With no way to reach a Wayland compositor, SDL is given its drivers without Wayland's.
  static void LeaveOutUnreachableWayland();

  bool started_ = false;
  std::string error_;
};

}  // namespace korvela
