// The picture in the window: our scaler writes a texture as large as the picture's rectangle, a
// band of rows at a time, and the renderer copies it to the window pixel for pixel.
#include "platform/sdl/window_present.h"

#include <algorithm>
#include <string>

namespace korvela {
namespace {

const char* PathName(FitPath path) {
  switch (path) {
    case FitPath::kWhole:
      return "whole";
    case FitPath::kSharp:
      return "sharp";
    case FitPath::kShrink:
      return "shrunk";
  }
  return "";
}

bool SameFit(const PictureFit& a, const PictureFit& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
         a.path == b.path && a.multiple == b.multiple;
}

}  // namespace

WindowPresent::~WindowPresent() { DropTexture(); }

void WindowPresent::Attach(SDL_Renderer* renderer, Scaling scaling) {
  DropTexture();
  renderer_ = renderer;
  scaling_ = scaling;
}

void WindowPresent::Detach() {
  DropTexture();
  renderer_ = nullptr;
}

void WindowPresent::Show(const uint32_t* copy, const RowSet& rows) {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    SDL_GetWindowSize(SDL_RenderGetWindow(renderer_), &width, &height);
  }
  const PictureFit fit = FitPicture(width, height, scaling_);
  if (!shown_once_ || !SameFit(fit, shown_)) {
    shown_ = fit;
    shown_once_ = true;
    TraceFit(fit);
  }
  if (EnsureTexture(fit.width, fit.height)) {
    Fill(copy, RowSet::All());
  } else if (texture_ != nullptr) {
    Fill(copy, rows);
  }
  // The bars around a letterboxed picture are black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) {
    const SDL_Rect place{fit.x, fit.y, fit.width, fit.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &place);
  }
  SDL_RenderPresent(renderer_);
}

void WindowPresent::Remake() {
  DropTexture();
  refused_width_ = 0;
  refused_height_ = 0;
}

bool WindowPresent::EnsureTexture(int width, int height) {
  // A renderer may take no texture as large as the picture (the largest window is 5120 x 3840):
  // the texture is then the largest of the picture's shape it takes, and the copy stretches it.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    double fits = 1;
    if (info.max_texture_width > 0) fits = std::min(fits, 1.0 * info.max_texture_width / width);
    if (info.max_texture_height > 0) fits = std::min(fits, 1.0 * info.max_texture_height / height);
    width = std::max(static_cast<int>(width * fits), 1);
    height = std::max(static_cast<int>(height * fits), 1);
  }
  if (texture_ != nullptr && texture_width_ == width && texture_height_ == height) return false;
  if (width == refused_width_ && height == refused_height_) return false;
  DropTexture();
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  if (texture_ == nullptr) {
    // Without it the window stays black until another size, or a remade renderer.
    refused_width_ = width;
    refused_height_ = height;
    trace_.Line(SDL_GetTicks64(), "no texture of " + std::to_string(width) + " x " +
                                      std::to_string(height) + ": " + SDL_GetError());
    return false;
  }
  // Copied pixel for pixel, nearest-neighbour changes nothing; a texture that must stretch at
  // least keeps every pixel a block.
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  // The picture is opaque: copied, not blended with what the window held.
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  texture_width_ = width;
  texture_height_ = height;
  scaler_.SetSize(width, height);
  return true;
}

void WindowPresent::DropTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  texture_width_ = 0;
  texture_height_ = 0;
}

void WindowPresent::Fill(const uint32_t* copy, const RowSet& rows) {
  scaler_.ForEachBand(rows, [&](int first, int last) {
    // Locking the band alone hands the renderer only its rows.
    const SDL_Rect band{0, first, texture_width_, last - first + 1};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &band, &pixels, &pitch) != 0) return;
    scaler_.ScaleRows(copy, first, last, static_cast<uint32_t*>(pixels),
                      pitch / static_cast<int>(sizeof(uint32_t)));
    SDL_UnlockTexture(texture_);
  });
}

void WindowPresent::TraceFit(const PictureFit& fit) const {
  if (!trace_.enabled()) return;
  trace_.Line(SDL_GetTicks64(), "picture " + std::to_string(fit.width) + " x " +
                                    std::to_string(fit.height) + " at " + std::to_string(fit.x) +
                                    ", " + std::to_string(fit.y) + ", " + PathName(fit.path) + " " +
                                    std::to_string(fit.multiple) + " x");
}

}  // namespace korvela
