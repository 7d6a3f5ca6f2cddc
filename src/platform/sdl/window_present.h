// Showing the picture's texture in the window: its rectangle, the sharp scaling through an
// intermediate target, and that target's life across changes of size and renderer resets.
#pragma once

#include <SDL.h>

#include "hosting/picture_fit.h"
#include "hosting/trace.h"
#include "machine/picture.h"

namespace korvela {

class WindowPresent {
 public:
  explicit WindowPresent(const Trace& trace) : trace_(trace) {}
  ~WindowPresent();
  WindowPresent(const WindowPresent&) = delete;
  WindowPresent& operator=(const WindowPresent&) = delete;

  // From now on shows `picture`, a 640 x 480 texture of `renderer`, by `scaling`.
  void Attach(SDL_Renderer* renderer, SDL_Texture* picture, Scaling scaling);
  // Lets go of the intermediate before the renderer that made it goes.
  void Detach();

  // Shows the picture, whose texture changed in `rows` since the last show, filling the window
  // as the window's size now allows. The intermediate picture takes only those rows, unless the
  // window's size asks for a new one.
  void Show(const RowSet& rows);
  // The renderer lost what its targets held, or its device with every texture: the intermediate
  // is made again at the next show and takes the whole picture.
  void TargetsLost();

 private:
  // The intermediate picture at `multiple` times the screen, made when there is none of that
  // size; false when the renderer cannot make one (too large, or no targets at all).
  bool EnsureTarget(int multiple);
  void DropTarget();
  // Grows the rows of the picture into the intermediate, block for block.
  void FillTarget(const RowSet& rows);

  const Trace& trace_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;
  Scaling scaling_ = Scaling::kSharp;
  SDL_Texture* target_ = nullptr;
  int target_multiple_ = 0;
  // The intermediate holds nothing yet, or lost what it held: it takes the whole picture.
  bool target_stale_ = true;
  // A multiple the renderer could not make: asked once, not at every show.
  int refused_multiple_ = 0;
  // The rectangle last shown, to say when it changes.
  PictureFit shown_{};
  bool shown_once_ = false;
};

}  // namespace korvela
