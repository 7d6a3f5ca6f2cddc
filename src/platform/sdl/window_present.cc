// The picture in the window: straight at a whole multiple, shrunk whole below 1 x, and otherwise
// grown block for block into an intermediate target that linear filtering brings to the window.
#include "platform/sdl/window_present.h"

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

WindowPresent::~WindowPresent() { DropTarget(); }

void WindowPresent::Attach(SDL_Renderer* renderer, SDL_Texture* picture, Scaling scaling) {
  DropTarget();
  renderer_ = renderer;
  picture_ = picture;
  scaling_ = scaling;
}

void WindowPresent::Detach() {
  DropTarget();
  renderer_ = nullptr;
  picture_ = nullptr;
}

void WindowPresent::Show(const RowSet& rows) {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    SDL_GetWindowSize(SDL_RenderGetWindow(renderer_), &width, &height);
  }
  PictureFit fit = FitPicture(width, height, scaling_);
  if (fit.path == FitPath::kSharp && !EnsureTarget(fit.multiple)) {
    // Without an intermediate the picture is still shown whole and sharp, if uneven.
    fit.path = FitPath::kWhole;
  }
  if (!shown_once_ || !SameFit(fit, shown_)) {
    shown_ = fit;
    shown_once_ = true;
    if (trace_.enabled()) {
      trace_.Line(SDL_GetTicks64(),
                  "picture " + std::to_string(fit.width) + " x " + std::to_string(fit.height) +
                      " at " + std::to_string(fit.x) + ", " + std::to_string(fit.y) + ", " +
                      PathName(fit.path) + " " + std::to_string(fit.multiple) + " x");
    }
  }
  // A whole multiple and the way back from one keep no intermediate that sits unused.
  if (fit.path != FitPath::kSharp) DropTarget();

  SDL_Texture* shown = picture_;
  if (fit.path == FitPath::kSharp) {
    FillTarget(target_stale_ ? RowSet::All() : rows);
    target_stale_ = false;
    shown = target_;
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
  } else {
    // A whole multiple copies each pixel as a block; a room smaller than the picture blends,
    // so that no row or column of it is dropped.
    SDL_SetTextureScaleMode(
        picture_, fit.path == FitPath::kShrink ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  // The bars around a letterboxed picture are black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect place{fit.x, fit.y, fit.width, fit.height};
  SDL_RenderCopy(renderer_, shown, nullptr, &place);
  SDL_RenderPresent(renderer_);
}

void WindowPresent::TargetsLost() {
  DropTarget();
  refused_multiple_ = 0;
}

bool WindowPresent::EnsureTarget(int multiple) {
  if (target_ != nullptr && target_multiple_ == multiple) return true;
  if (multiple == refused_multiple_) return false;
  DropTarget();
  SDL_RendererInfo info;
  const bool fits =
      SDL_GetRendererInfo(renderer_, &info) == 0 &&
      (info.max_texture_width == 0 || multiple * kScreenWidth <= info.max_texture_width) &&
      (info.max_texture_height == 0 || multiple * kScreenHeight <= info.max_texture_height);
  if (fits && SDL_RenderTargetSupported(renderer_)) {
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                multiple * kScreenWidth, multiple * kScreenHeight);
  }
  if (target_ == nullptr) {
    refused_multiple_ = multiple;
    trace_.Line(SDL_GetTicks64(), "no intermediate picture at " + std::to_string(multiple) + " x");
    return false;
  }
  target_multiple_ = multiple;
  target_stale_ = true;
  return true;
}

void WindowPresent::DropTarget() {
  if (target_ != nullptr) SDL_DestroyTexture(target_);
  target_ = nullptr;
  target_multiple_ = 0;
  target_stale_ = true;
}

void WindowPresent::FillTarget(const RowSet& rows) {
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  SDL_SetRenderTarget(renderer_, target_);
  const int k = target_multiple_;
  rows.ForEachRun([&](int first, int last) {
    const SDL_Rect band{0, first, kScreenWidth, last - first + 1};
    const SDL_Rect grown{0, first * k, kScreenWidth * k, band.h * k};
    SDL_RenderCopy(renderer_, picture_, &band, &grown);
  });
  SDL_SetRenderTarget(renderer_, nullptr);
}

}  // namespace korvela
