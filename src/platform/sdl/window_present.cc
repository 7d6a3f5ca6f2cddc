// The picture in the window: our scaler writes a texture as large as the picture's rectangle, a
// band of rows at a time, and the renderer copies it to the window pixel for pixel; at a whole
// multiple the texture is the picture itself, copied block for block.
#include "platform/sdl/window_present.h"

#include <algorithm>
#include <string>

namespace korvela {
namespace {

// The texture's rows scaled and uploaded at once: a copy's changed rows mostly fit in one band.
constexpr int kBandRows = 64;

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
  // At a whole multiple the renderer's nearest-neighbour copy gives every pixel its block
  // exactly: the texture is the picture's own 640 x 480, which costs a renderer that draws on the
  // processor less to copy than the picture's rectangle.
  const bool whole = fit.path == FitPath::kWhole;
  if (EnsureTexture(whole ? kScreenWidth : fit.width, whole ? kScreenHeight : fit.height)) {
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
  // A static texture: a streaming one keeps a copy of all its pixels besides the renderer's,
  // where the bands go through a buffer of a few rows.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width,
                               height);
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
  band_.resize(static_cast<size_t>(width) * kBandRows);
  return true;
}

void WindowPresent::DropTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  texture_width_ = 0;
  texture_height_ = 0;
  band_ = {};
}

void WindowPresent::Fill(const uint32_t* copy, const RowSet& rows) {
  scaler_.ForEachBand(rows, [&](int first, int last) {
    for (int top = first; top <= last; top += kBandRows) {
      const int count = std::min(kBandRows, last - top + 1);
      scaler_.ScaleRows(copy, top, top + count - 1, band_.data(), texture_width_);
      const SDL_Rect band{0, top, texture_width_, count};
      SDL_UpdateTexture(texture_, &band, band_.data(), texture_width_ * 4);
    }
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
