// The end-to-end suite's picture check: the most common value of each pixel over several
// screenshots, compared with the picture the headless game made.
//
//   e2e_pixels EXPECTED.ppm [--mask X0,Y0,X1,Y1]... [--scale N | --shrink N] [--cells N]
//              [--diff OUT.ppm] SHOT.ppm...
//
// Masks (inclusive, in the expected picture's pixels) leave out what the screenshots cannot
// agree on, such as the readouts that change during every pass. With --scale N the screenshots
// are N times larger and every N x N block must be one colour, that of its expected pixel. With
// --shrink N they are N times smaller, and each pixel must lie, channel by channel, within the
// colours of its expected N x N block: a shrink may take one pixel of the block or blend them, but
// a part of the picture shown at full size lies outside.
// With --cells N the shots are one picture from the middle of a map pass, which redraws the view
// without pause: there the cell being drawn may be part drawn, and each cell's one-pixel edge,
// which its neighbours draw too, shows whichever of them came last. Differing pixels on the
// edges (every 40th row and column, with the view at its start) are allowed, and the others must
// lie within at most N cells.
// Prints the number of differing pixels and exits 0 only when there are none (or, with --cells,
// only where they are allowed).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The side of a cell of the map view, in pixels.
constexpr int kCellSize = 40;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

struct Mask {
  int x0, y0, x1, y1;
  bool Covers(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The next header number of a binary PPM, past whitespace and comments.
bool HeaderNumber(std::istream& in, int& value) {
  for (;;) {
    const int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      in.get();
    } else {
      break;
    }
  }
  return static_cast<bool>(in >> value);
}

bool ReadPpm(const std::string& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max_value = 0;
  if (!(in >> magic) || magic != "P6" || !HeaderNumber(in, image.width) ||
      !HeaderNumber(in, image.height) || !HeaderNumber(in, max_value) || max_value != 255) {
    std::fprintf(stderr, "e2e_pixels: %s is not an 8-bit binary PPM\n", path.c_str());
    return false;
  }
  in.get();  // the one whitespace character before the samples
  std::vector<unsigned char> samples(static_cast<size_t>(image.width) * image.height * 3);
  if (!in.read(reinterpret_cast<char*>(samples.data()),
               static_cast<std::streamsize>(samples.size()))) {
    std::fprintf(stderr, "e2e_pixels: %s is cut short\n", path.c_str());
    return false;
  }
  image.rgb.resize(samples.size() / 3);
  for (size_t i = 0; i < image.rgb.size(); ++i) {
    image.rgb[i] = samples[3 * i] << 16 | samples[3 * i + 1] << 8 | samples[3 * i + 2];
  }
  return true;
}

void WritePpm(const std::string& path, const Image& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (uint32_t value : image.rgb) {
    const char sample[3] = {static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                            static_cast<char>(value)};
    out.write(sample, 3);
  }
}

// Each pixel's most common value over the shots; a tie goes to the earlier shot.
Image MostCommon(const std::vector<Image>& shots) {
  Image result = shots[0];
  const size_t n = shots.size();
  for (size_t i = 0; i < result.rgb.size(); ++i) {
    int best_count = 0;
    for (size_t a = 0; a < n; ++a) {
      int count = 0;
      for (size_t b = 0; b < n; ++b) count += shots[b].rgb[i] == shots[a].rgb[i];
      if (count > best_count) {
        best_count = count;
        result.rgb[i] = shots[a].rgb[i];
      }
    }
  }
  return result;
}

// The least and the most of each channel over every `n` x `n` block of `image`.
void BlockRanges(const Image& image, int n, Image& low, Image& high) {
  Image least{image.width / n, image.height / n, {}};
  least.rgb.assign(static_cast<size_t>(least.width) * least.height, 0);
  Image most = least;
  for (int y = 0; y < least.height; ++y) {
    for (int x = 0; x < least.width; ++x) {
      uint32_t lo = 0xFFFFFF;
      uint32_t hi = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t channel_lo = 255;
        uint32_t channel_hi = 0;
        for (int dy = 0; dy < n; ++dy) {
          for (int dx = 0; dx < n; ++dx) {
            const uint32_t c = image.At(x * n + dx, y * n + dy) >> shift & 0xFF;
            channel_lo = std::min(channel_lo, c);
            channel_hi = std::max(channel_hi, c);
          }
        }
        lo = (lo & ~(0xFFu << shift)) | channel_lo << shift;
        hi |= channel_hi << shift;
      }
      least.rgb[static_cast<size_t>(y) * least.width + x] = lo;
      most.rgb[static_cast<size_t>(y) * most.width + x] = hi;
    }
  }
  low = std::move(least);
  high = std::move(most);
}

// Whether every channel of `colour` lies between those of `low` and `high`, give or take the one
// step that a blend may round by.
bool WithinRange(uint32_t colour, uint32_t low, uint32_t high) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int c = static_cast<int>(colour >> shift & 0xFF);
    if (c + 1 < static_cast<int>(low >> shift & 0xFF)) return false;
    if (c - 1 > static_cast<int>(high >> shift & 0xFF)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Mask> masks;
  std::vector<std::string> shot_paths;
  std::string expected_path;
  std::string diff_path;
  int scale = 1;
  int shrink = 1;
  int cells_allowed = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mask" && i + 1 < argc) {
      Mask mask{};
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &mask.x0, &mask.y0, &mask.x1, &mask.y1) != 4) {
        std::fprintf(stderr, "e2e_pixels: a mask is X0,Y0,X1,Y1\n");
        return 2;
      }
      masks.push_back(mask);
    } else if (arg == "--scale" && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
    } else if (arg == "--shrink" && i + 1 < argc) {
      shrink = std::atoi(argv[++i]);
    } else if (arg == "--cells" && i + 1 < argc) {
      cells_allowed = std::atoi(argv[++i]);
    } else if (arg == "--diff" && i + 1 < argc) {
      diff_path = argv[++i];
    } else if (expected_path.empty()) {
      expected_path = arg;
    } else {
      shot_paths.push_back(arg);
    }
  }
  if (expected_path.empty() || shot_paths.empty() || scale < 1 || shrink < 1 ||
      (scale > 1 && shrink > 1)) {
    std::fprintf(stderr,
                 "usage: e2e_pixels EXPECTED.ppm [--mask X0,Y0,X1,Y1]... [--scale N | --shrink N] "
                 "[--cells N] [--diff OUT.ppm] SHOT.ppm...\n");
    return 2;
  }

  Image expected;
  if (!ReadPpm(expected_path, expected)) return 2;
  // Shrunk, the expected picture is each block's range: `low` the least of each channel, and
  // `expected` the most.
  Image low;
  if (shrink > 1) {
    BlockRanges(expected, shrink, low, expected);
    for (Mask& mask : masks) {
      mask = {mask.x0 / shrink, mask.y0 / shrink, mask.x1 / shrink, mask.y1 / shrink};
    }
  }
  std::vector<Image> shots(shot_paths.size());
  for (size_t i = 0; i < shots.size(); ++i) {
    if (!ReadPpm(shot_paths[i], shots[i])) return 2;
    if (shots[i].width != expected.width * scale || shots[i].height != expected.height * scale) {
      std::fprintf(stderr, "e2e_pixels: %s is %d x %d, not %d x %d\n", shot_paths[i].c_str(),
                   shots[i].width, shots[i].height, expected.width * scale,
                   expected.height * scale);
      return 1;
    }
  }
  const Image common = MostCommon(shots);

  Image diff = expected;
  long differing = 0;
  long on_edges = 0;
  std::set<int> cells;
  int reported = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      bool masked = false;
      for (const Mask& mask : masks) masked = masked || mask.Covers(x, y);
      if (masked) continue;
      const uint32_t want = expected.At(x, y);
      bool same = true;
      uint32_t got = 0;
      if (shrink > 1) {
        got = common.At(x, y);
        same = WithinRange(got, low.At(x, y), want);
      } else {
        for (int dy = 0; dy < scale && same; ++dy) {
          for (int dx = 0; dx < scale && same; ++dx) {
            got = common.At(x * scale + dx, y * scale + dy);
            same = got == want;
          }
        }
      }
      diff.rgb[static_cast<size_t>(y) * expected.width + x] = same ? 0x000000 : 0xFFFFFF;
      if (same) continue;
      ++differing;
      if (cells_allowed >= 0) {
        if (x % kCellSize == 0 || y % kCellSize == 0) {
          ++on_edges;
          continue;
        }
        cells.insert((y / kCellSize) * (expected.width / kCellSize + 1) + x / kCellSize);
      }
      if (reported++ < 5) {
        std::printf("differs at (%d, %d): expected %06X, shown %06X\n", x, y, want, got);
      }
    }
  }
  if (!diff_path.empty()) WritePpm(diff_path, diff);
  std::printf("%ld differing pixels over %zu screenshots\n", differing, shots.size());
  if (cells_allowed < 0) return differing == 0 ? 0 : 1;
  std::printf("%ld of them on the cells' edges, the others in %zu cells\n", on_edges, cells.size());
  return cells.size() <= static_cast<size_t>(cells_allowed) ? 0 : 1;
}
