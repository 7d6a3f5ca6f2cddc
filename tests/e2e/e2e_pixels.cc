// The end-to-end suite's picture check: the most common value of each pixel over several
// screenshots, compared with the picture the headless game made.
//
//   e2e_pixels EXPECTED.ppm [--mask X0,Y0,X1,Y1]... [--scale N] [--diff OUT.ppm] SHOT.ppm...
//
// Masks (inclusive, in the expected picture's pixels) leave out what the screenshots cannot
// agree on, such as the readouts that change during every pass. With --scale N the screenshots
// are N times larger and every N x N block must be one colour, that of its expected pixel.
// Prints the number of differing pixels and exits 0 only when there are none.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  std::vector<Mask> masks;
  std::vector<std::string> shot_paths;
  std::string expected_path;
  std::string diff_path;
  int scale = 1;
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
    } else if (arg == "--diff" && i + 1 < argc) {
      diff_path = argv[++i];
    } else if (expected_path.empty()) {
      expected_path = arg;
    } else {
      shot_paths.push_back(arg);
    }
  }
  if (expected_path.empty() || shot_paths.empty() || scale < 1) {
    std::fprintf(stderr,
                 "usage: e2e_pixels EXPECTED.ppm [--mask X0,Y0,X1,Y1]... [--scale N] "
                 "[--diff OUT.ppm] SHOT.ppm...\n");
    return 2;
  }

  Image expected;
  if (!ReadPpm(expected_path, expected)) return 2;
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
  int reported = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      bool masked = false;
      for (const Mask& mask : masks) masked = masked || mask.Covers(x, y);
      if (masked) continue;
      const uint32_t want = expected.At(x, y);
      bool same = true;
      uint32_t got = 0;
      for (int dy = 0; dy < scale && same; ++dy) {
        for (int dx = 0; dx < scale && same; ++dx) {
          got = common.At(x * scale + dx, y * scale + dy);
          same = got == want;
        }
      }
      diff.rgb[static_cast<size_t>(y) * expected.width + x] = same ? 0x000000 : 0xFFFFFF;
      if (same) continue;
      ++differing;
      if (reported++ < 5) {
        std::printf("differs at (%d, %d): expected %06X, shown %06X\n", x, y, want, got);
      }
    }
  }
  if (!diff_path.empty()) WritePpm(diff_path, diff);
  std::printf("%ld differing pixels over %zu screenshots\n", differing, shots.size());
  return differing == 0 ? 0 : 1;
}
