// The end-to-end suite's check of a picture shown at a size that is not a whole multiple: the
// screenshot against three renderings of the exact 640 x 480 picture at the shown size.
//
//   e2e_sharp EXPECTED.ppm SHOT.ppm X,Y,WIDTH,HEIGHT
//
// The picture stands at X,Y,WIDTH,HEIGHT in the screenshot, and everything around it must be
// black. Inside, the renderings are the ideal (grown by the smallest whole multiple k that
// reaches the size, with nearest-neighbour sampling, then sampled at each device pixel's centre
// with linear filtering), plain nearest-neighbour (uneven) and plain bilinear (blurred). Over the
// pixels where they disagree, the shot must be within half a step of the ideal on average, per
// channel, and much closer to it than to either other.
// Every device pixel that lies wholly inside a picture pixel's block must have that pixel's
// colour exactly, and every other one must be a blend: each channel between those of the
// picture pixels around it. A picture shown smaller than 640 x 480 has k = 1, where the ideal
// is the plain bilinear: it must then be much closer to it than to nearest-neighbour, which drops
// rows and columns. Prints the measures; exits 0 only when every rule holds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The mean distance per channel from the ideal, over the pixels where the renderings disagree,
// that a sharp picture keeps within: the window's scaler rounds each blend to whole bytes.
constexpr double kMostFromIdeal = 0.5;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // three samples a pixel, row by row
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool ReadPpm(const std::string& path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max_value = 0;
  if (!(in >> magic >> image.width >> image.height >> max_value) || magic != "P6" ||
      max_value != 255 || image.width <= 0 || image.height <= 0) {
    std::fprintf(stderr, "e2e_sharp: %s is not an 8-bit binary PPM\n", path.c_str());
    return false;
  }
  in.get();
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  if (!in.read(reinterpret_cast<char*>(image.rgb.data()),
               static_cast<std::streamsize>(image.rgb.size()))) {
    std::fprintf(stderr, "e2e_sharp: %s is cut short\n", path.c_str());
    return false;
  }
  return true;
}

// Linear filtering of a row or column of `size` samples at position `at` (in samples, their
// centres at i + 0.5): the two samples it falls between and the weight of the second.
struct Taps {
  int first;
  int second;
  double weight;
};
Taps LinearTaps(double at, int size) {
  const double u = at - 0.5;
  const double base = std::floor(u);
  const int first = std::clamp(static_cast<int>(base), 0, size - 1);
  const int second = std::clamp(static_cast<int>(base) + 1, 0, size - 1);
  return {first, second, u - base};
}

// The three renderings of `picture` at `width` x `height`, each three samples a pixel.
struct Renderings {
  std::vector<double> ideal;
  std::vector<double> nearest;
  std::vector<double> bilinear;
};

Renderings Render(const Image& picture, int width, int height) {
  const int k = std::max((width + picture.width - 1) / picture.width,
                         (height + picture.height - 1) / picture.height);
  const size_t count = static_cast<size_t>(width) * height * 3;
  Renderings out{std::vector<double>(count), std::vector<double>(count),
                 std::vector<double>(count)};
  for (int y = 0; y < height; ++y) {
    const double cy = (y + 0.5) / height;  // the centre, as a share of the height
    // The ideal samples the k-fold picture, whose sample j is picture pixel j / k.
    const Taps iy = LinearTaps(cy * picture.height * k, picture.height * k);
    const Taps by = LinearTaps(cy * picture.height, picture.height);
    const int ny = std::min(static_cast<int>(cy * picture.height), picture.height - 1);
    for (int x = 0; x < width; ++x) {
      const double cx = (x + 0.5) / width;
      const Taps ix = LinearTaps(cx * picture.width * k, picture.width * k);
      const Taps bx = LinearTaps(cx * picture.width, picture.width);
      const int nx = std::min(static_cast<int>(cx * picture.width), picture.width - 1);
      for (int c = 0; c < 3; ++c) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3 + c;
        const auto blend = [&](const Taps& tx, const Taps& ty, int divisor) {
          const double top =
              picture.At(tx.first / divisor, ty.first / divisor)[c] * (1 - tx.weight) +
              picture.At(tx.second / divisor, ty.first / divisor)[c] * tx.weight;
          const double bottom =
              picture.At(tx.first / divisor, ty.second / divisor)[c] * (1 - tx.weight) +
              picture.At(tx.second / divisor, ty.second / divisor)[c] * tx.weight;
          return top * (1 - ty.weight) + bottom * ty.weight;
        };
        out.ideal[at] = blend(ix, iy, k);
        out.bilinear[at] = blend(bx, by, 1);
        out.nearest[at] = picture.At(nx, ny)[c];
      }
    }
  }
  return out;
}

// The picture pixels whose blocks the span of device pixel `device` touches, along one axis.
void Covering(int device, int shown, int pixels, int& low, int& high) {
  low = static_cast<int>(std::floor(static_cast<double>(device) * pixels / shown));
  high = static_cast<int>(std::ceil(static_cast<double>(device + 1) * pixels / shown)) - 1;
  low = std::clamp(low, 0, pixels - 1);
  high = std::clamp(high, 0, pixels - 1);
}

}  // namespace

int main(int argc, char** argv) {
  Image picture;
  Image shot;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  if (argc != 4 || std::sscanf(argv[3], "%d,%d,%d,%d", &left, &top, &width, &height) != 4) {
    std::fprintf(stderr, "usage: e2e_sharp EXPECTED.ppm SHOT.ppm X,Y,WIDTH,HEIGHT\n");
    return 2;
  }
  if (!ReadPpm(argv[1], picture) || !ReadPpm(argv[2], shot)) return 2;
  if (left < 0 || top < 0 || width < 1 || height < 1 || left + width > shot.width ||
      top + height > shot.height) {
    std::fprintf(stderr, "e2e_sharp: the rectangle leaves the %d x %d shot\n", shot.width,
                 shot.height);
    return 2;
  }

  long bars_lit = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= left && x < left + width && y >= top && y < top + height;
      const uint8_t* p = shot.At(x, y);
      if (!inside && (p[0] | p[1] | p[2]) != 0) ++bars_lit;
    }
  }

  const Renderings want = Render(picture, width, height);
  double to_ideal = 0;
  double to_nearest = 0;
  double to_bilinear = 0;
  long disagreeing = 0;
  long solid = 0;
  long solid_wrong = 0;
  long blends = 0;
  long blends_outside = 0;
  int first_wrong_x = -1;
  int first_wrong_y = -1;
  for (int y = 0; y < height; ++y) {
    int row_low = 0;
    int row_high = 0;
    Covering(y, height, picture.height, row_low, row_high);
    for (int x = 0; x < width; ++x) {
      int column_low = 0;
      int column_high = 0;
      Covering(x, width, picture.width, column_low, column_high);
      const uint8_t* got = shot.At(left + x, top + y);
      const size_t at = (static_cast<size_t>(y) * width + x) * 3;
      bool disagree = false;
      double ideal = 0;
      double nearest = 0;
      double bilinear = 0;
      for (int c = 0; c < 3; ++c) {
        disagree = disagree || std::fabs(want.ideal[at + c] - want.nearest[at + c]) >= 1 ||
                   std::fabs(want.ideal[at + c] - want.bilinear[at + c]) >= 1;
        ideal += std::fabs(got[c] - want.ideal[at + c]);
        nearest += std::fabs(got[c] - want.nearest[at + c]);
        bilinear += std::fabs(got[c] - want.bilinear[at + c]);
      }
      if (disagree) {
        ++disagreeing;
        to_ideal += ideal;
        to_nearest += nearest;
        to_bilinear += bilinear;
      }
      if (column_low == column_high && row_low == row_high) {
        // Wholly inside one block.
        ++solid;
        const uint8_t* own = picture.At(column_low, row_low);
        if (got[0] != own[0] || got[1] != own[1] || got[2] != own[2]) {
          if (solid_wrong++ == 0) {
            first_wrong_x = x;
            first_wrong_y = y;
          }
        }
        continue;
      }
      ++blends;
      for (int c = 0; c < 3; ++c) {
        int lowest = 255;
        int highest = 0;
        for (int py = row_low; py <= row_high; ++py) {
          for (int px = column_low; px <= column_high; ++px) {
            lowest = std::min<int>(lowest, picture.At(px, py)[c]);
            highest = std::max<int>(highest, picture.At(px, py)[c]);
          }
        }
        if (got[c] < lowest || got[c] > highest) {
          ++blends_outside;
          break;
        }
      }
    }
  }
  const double n = disagreeing > 0 ? static_cast<double>(disagreeing) * 3 : 1;
  std::printf(
      "over %ld pixels where the renderings disagree, mean distance per channel: ideal %.2f, "
      "nearest %.2f, bilinear %.2f; %ld of %ld solid pixels wrong; %ld of %ld blends outside "
      "their neighbours; %ld lit pixels in the bars\n",
      disagreeing, to_ideal / n, to_nearest / n, to_bilinear / n, solid_wrong, solid,
      blends_outside, blends, bars_lit);
  if (solid_wrong > 0) {
    const uint8_t* got = shot.At(left + first_wrong_x, top + first_wrong_y);
    std::printf("the first wrong solid pixel: (%d, %d) shows %02X%02X%02X\n", first_wrong_x,
                first_wrong_y, got[0], got[1], got[2]);
  }
  // Much closer: a quarter of the distance to the nearer of the other two, at most.
  const bool shrunk = width <= picture.width && height <= picture.height;
  const bool closest = disagreeing > 0 && to_ideal / n <= kMostFromIdeal &&
                       4 * to_ideal <= (shrunk ? to_nearest : std::min(to_nearest, to_bilinear));
  return closest && solid_wrong == 0 && blends_outside == 0 && bars_lit == 0 ? 0 : 1;
}
