// Build-time tool: writes the program's icon, the castle of the map, in the palette: as a PNG for
// the desktop, as an .ico for the Windows program's icon resource.
//
//   korvela_make_icon OUT.png|OUT.ico...
#include <cstdio>
#include <string_view>

#include "hosting/drawing_host.h"
#include "tools/ico_image.h"
#include "tools/png_image.h"
#include "view/castle_icon.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: korvela_make_icon OUT.png|OUT.ico...\n");
    return 2;
  }
  korvela::DrawingOnlyHost icon_host;
  const korvela::IconPixels icon = korvela::CastleIcon(icon_host);
  for (int i = 1; i < argc; ++i) {
    const std::string_view path = argv[i];
    const bool ico = path.size() > 4 && path.substr(path.size() - 4) == ".ico";
    const bool written =
        ico ? korvela::WriteIco(argv[i], korvela::kIconSize, icon.data())
            : korvela::WritePng(argv[i], korvela::kIconSize, korvela::kIconSize, icon.data());
    if (!written) {
      std::fprintf(stderr, "korvela_make_icon: cannot write %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
