// Build-time tool: writes the program's icon, the castle of the map, in the palette: as a PNG for
// the desktop and the page, as an .ico for the Windows program's icon resource.
//
//   korvela_make_icon [--size N] OUT.png|OUT.ico...
//
// --size N (a PNG only) draws the same 48 x 48 icon N pixels wide: each of its pixels becomes a
// square of whole pixels, as many as fit, centred on black.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "machine/drawing_host.h"
#include "tools/image_files.h"
#include "view/castle_icon.h"

namespace {

// The icon at `size` pixels: whole-pixel blocks, the border black (palette index 0).
std::vector<uint8_t> Scaled(const korvela::IconPixels& icon, int size) {
  const int block = size / korvela::kIconSize;
  const int border = (size - block * korvela::kIconSize) / 2;
  std::vector<uint8_t> scaled(static_cast<size_t>(size) * size, 0);
  for (int y = 0; y < block * korvela::kIconSize; ++y) {
    for (int x = 0; x < block * korvela::kIconSize; ++x) {
      scaled[static_cast<size_t>(y + border) * size + x + border] =
          icon[(y / block) * korvela::kIconSize + x / block];
    }
  }
  return scaled;
}

int Usage() {
  std::fprintf(stderr, "usage: korvela_make_icon [--size N] OUT.png|OUT.ico...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  int size = korvela::kIconSize;
  if (argc > 2 && std::string_view(argv[1]) == "--size") {
    size = std::atoi(argv[2]);
    first = 3;
    // Smaller than the icon would lose its pixels; larger than this is no icon.
    if (size < korvela::kIconSize || size > 1024) return Usage();
  }
  if (argc <= first) return Usage();
  korvela::DrawingOnlyHost icon_host;
  const korvela::IconPixels icon = korvela::CastleIcon(icon_host);
  const std::vector<uint8_t> pixels = Scaled(icon, size);
  for (int i = first; i < argc; ++i) {
    const std::string_view path = argv[i];
    const bool ico = path.size() > 4 && path.substr(path.size() - 4) == ".ico";
    if (ico && size != korvela::kIconSize) return Usage();
    const bool written = ico ? korvela::WriteIco(argv[i], korvela::kIconSize, icon.data())
                             : korvela::WritePng(argv[i], size, size, pixels.data());
    if (!written) {
      std::fprintf(stderr, "korvela_make_icon: cannot write %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
