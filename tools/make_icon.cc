// Build-time tool: writes the program's icon, the castle of the map, as a PNG in the palette.
//
//   korvela_make_icon OUT.png
#include <cstdio>

#include "tools/png_image.h"
#include "view/castle_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvela_make_icon OUT.png\n");
    return 2;
  }
  const korvela::IconPixels icon = korvela::CastleIcon();
  if (!korvela::WritePng(argv[1], korvela::kIconSize, korvela::kIconSize, icon.data())) {
    std::fprintf(stderr, "korvela_make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
