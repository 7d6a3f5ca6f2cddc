// The tools' picture files. A PNG's bytes come from the game's PNG writer; an icon is an icon
// directory of one entry, then a device-independent bitmap of 32-bit pixels with its transparency
// mask, as Windows reads icon resources.
#include "tools/image_files.h"

#include <fstream>

#include "hosting/png_picture.h"
#include "machine/palette.h"

namespace korvela {
namespace {

// The file's numbers are little-endian.
void Put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

constexpr uint32_t kDirectorySize = 6 + 16;
constexpr uint32_t kBitmapHeaderSize = 40;

// Writes the bytes over any file of the name.
bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

std::string EncodeIco(int size, const uint8_t* indices) {
  const uint32_t side = static_cast<uint32_t>(size);
  // Rows of the mask are padded to whole 32-bit words.
  const uint32_t mask_row = (side + 31) / 32 * 4;
  const uint32_t image_size = kBitmapHeaderSize + side * side * 4 + mask_row * side;

  std::string out;
  // The directory: reserved, type 1 (icon), one image.
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  // Its entry: width and height (0 stands for 256), no colour table, one plane, 32 bits.
  out.push_back(static_cast<char>(side & 0xFF));
  out.push_back(static_cast<char>(side & 0xFF));
  out.push_back(0);
  out.push_back(0);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, image_size);
  Put32(out, kDirectorySize);

  // The bitmap's header counts the colour image and the mask as one picture of twice the height.
  Put32(out, kBitmapHeaderSize);
  Put32(out, side);
  Put32(out, side * 2);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // no compression
  Put32(out, side * side * 4 + mask_row * side);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);

  // Bottom row first, each pixel as blue, green, red and an opaque alpha.
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const uint32_t rgb = kPalette[indices[y * size + x] & 15];
      out.push_back(static_cast<char>(rgb & 0xFF));
      out.push_back(static_cast<char>((rgb >> 8) & 0xFF));
      out.push_back(static_cast<char>((rgb >> 16) & 0xFF));
      out.push_back(static_cast<char>(0xFF));
    }
  }
  // The mask: no pixel is transparent.
  out.append(static_cast<size_t>(mask_row) * side, '\0');
  return out;
}

bool WriteIco(const std::string& path, int size, const uint8_t* indices) {
  if (size < 1 || size > 256) return false;
  return WriteBytes(path, EncodeIco(size, indices));
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* indices) {
  const std::string png = EncodePng(width, height, indices);
  return !png.empty() && WriteBytes(path, png);
}

bool WritePng(const std::string& path, const Picture& picture) {
  return WritePng(path, kScreenWidth, kScreenHeight, picture.pixels().data());
}

}  // namespace korvela
