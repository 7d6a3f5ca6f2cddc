// Showing the picture in the window: its rectangle, a texture of that rectangle's size in device
// pixels that our scaler writes, and that texture's life across changes of size and renderer
// resets.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "hosting/picture_fit.h"
#include "hosting/picture_scaler.h"
#include "hosting/trace.h"
#include "machine/picture.h"

namespace korvela {

// The renderer only copies the texture to the window pixel for pixel, or at a whole multiple
// each pixel as its block: the picture's scaling is all the scaler's, the same as the page's, so
// no renderer filters it.
class WindowPresent {
 public:
  explicit WindowPresent(const Trace& trace) : trace_(trace) {}
  ~WindowPresent();
  WindowPresent(const WindowPresent&) = delete;
  WindowPresent& operator=(const WindowPresent&) = delete;

  // From now on shows the picture with `renderer`, by `scaling`.
  void Attach(SDL_Renderer* renderer, Scaling scaling);
  // Lets go of the texture before the renderer that made it goes.
  void Detach();

  // Shows `copy` (kPixelCount pixels, ARGB), which changed in `rows` since the last show,
  // filling the window as its size now allows. The texture takes only the rows those reach,
  // unless it is new: made for a new size, or again after Remake.
  void Show(const uint32_t* copy, const RowSet& rows);
  // The renderer lost its textures, or the window went fullscreen or back: the texture is made
  // again at the next show and takes the whole copy.
  void Remake();

 private:
  // The texture for a picture of `width` x `height` device pixels, made when there is none of
  // that size; whether it is new.
  bool EnsureTexture(int width, int height);
  void DropTexture();
  // Scales the rows of the copy into the texture: the target rows they reach.
  void Fill(const uint32_t* copy, const RowSet& rows);
  void TraceFit(const PictureFit& fit) const;

  const Trace& trace_;
  SDL_Renderer* renderer_ = nullptr;
  Scaling scaling_ = Scaling::kSharp;
  SDL_Texture* texture_ = nullptr;
  // The texture's size: the picture's rectangle, the picture's own size at a whole multiple, or
  // less where the renderer takes no texture that large, which the copy then stretches.
  int texture_width_ = 0;
  int texture_height_ = 0;
  // A size the renderer could not make: asked once, not at every show.
  int refused_width_ = 0;
  int refused_height_ = 0;
  PictureScaler scaler_;
  // The rows scaled for one upload.
  std::vector<uint32_t> band_;
  // The rectangle last shown, to say when it changes.
  PictureFit shown_{};
  bool shown_once_ = false;
};

}  // namespace korvela
