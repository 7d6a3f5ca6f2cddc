// The PNG writer: scanlines of RGB, a zlib stream of fixed-Huffman deflate, and the chunk CRCs.
#include "tools/png_image.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "machine/palette.h"

namespace korvela {
namespace {

// Deflate's limits: matches of 3 to 258 bytes, no further back than 32768 bytes.
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kWindow = 32768;
// How many earlier places with the same three bytes the matcher tries; screen pictures repeat
// so much that a short search finds long matches.
constexpr int kMaxChain = 64;
constexpr int kHashBits = 15;

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Deflate packs its bits from the lowest bit of each byte upward.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}

  // A number of `count` bits, lowest bit first (block headers and extra bits).
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  // A Huffman code, whose highest bit goes first.
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void Flush() {
    if (used_ > 0) out_.push_back(static_cast<char>(pending_));
    pending_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t bit) {
    pending_ |= bit << used_;
    if (++used_ == 8) Flush();
  }

  std::string& out_;
  uint32_t pending_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of deflate.
void WriteSymbol(BitWriter& bits, int symbol) {
  if (symbol < 144) {
    bits.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.Code(0x190 + (symbol - 144), 9);
  } else if (symbol < 280) {
    bits.Code(symbol - 256, 7);
  } else {
    bits.Code(0xC0 + (symbol - 280), 8);
  }
}

void WriteMatch(BitWriter& bits, int length, int distance) {
  int l = 28;
  while (kLengthBase[l] > length) --l;
  WriteSymbol(bits, 257 + l);
  bits.Bits(length - kLengthBase[l], kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  bits.Code(d, 5);
  bits.Bits(distance - kDistanceBase[d], kDistanceExtra[d]);
}

uint32_t Hash3(const uint8_t* p) {
  uint32_t v = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

// One final fixed-Huffman block with greedy LZ77 matching over hash chains.
std::string Deflate(const std::vector<uint8_t>& data) {
  std::string out;
  BitWriter bits(out);
  bits.Bits(1, 1);  // the last block
  bits.Bits(1, 2);  // fixed Huffman codes
  const int size = static_cast<int>(data.size());
  std::vector<int> head(1 << kHashBits, -1);
  std::vector<int> previous(kWindow, -1);
  auto insert = [&](int pos) {
    if (pos + kMinMatch > size) return;
    uint32_t h = Hash3(&data[pos]);
    previous[pos % kWindow] = head[h];
    head[h] = pos;
  };
  int pos = 0;
  while (pos < size) {
    int best_length = 0;
    int best_distance = 0;
    if (pos + kMinMatch <= size) {
      const int limit = std::min(kMaxMatch, size - pos);
      int candidate = head[Hash3(&data[pos])];
      for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
        if (pos - candidate > kWindow - 1) break;
        int length = 0;
        while (length < limit && data[candidate + length] == data[pos + length]) ++length;
        if (length > best_length) {
          best_length = length;
          best_distance = pos - candidate;
          if (length == limit) break;
        }
        const int next = previous[candidate % kWindow];
        // A slot reused by a later position would lead forward again: the chain ends there.
        if (next >= candidate) break;
        candidate = next;
      }
    }
    if (best_length >= kMinMatch) {
      WriteMatch(bits, best_length, best_distance);
      for (int i = 0; i < best_length; ++i) insert(pos + i);
      pos += best_length;
    } else {
      WriteSymbol(bits, data[pos]);
      insert(pos);
      ++pos;
    }
  }
  WriteSymbol(bits, 256);  // end of block
  bits.Flush();
  return out;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

uint32_t Crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// A chunk is its length, its type and data, and the CRC of type and data.
void AppendChunk(std::string& out, const char* type, const std::string& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  out += typed;
  AppendBigEndian(out, Crc32(typed));
}

}  // namespace

std::string EncodePng(int width, int height, const uint8_t* indices) {
  // Every scanline starts with filter type 0: the matcher finds the repeats without filtering.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const Rgb rgb = RgbOf(indices[y * width + x]);
      raw.push_back(rgb.red);
      raw.push_back(rgb.green);
      raw.push_back(rgb.blue);
    }
  }

  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  header += std::string{8, 2, 0, 0, 0};  // 8 bits, RGB, deflate, no filter set, no interlace

  // The zlib wrapper: deflate with a 32 KB window and no preset dictionary, then Adler-32.
  std::string zlib = {0x78, 0x01};
  zlib += Deflate(raw);
  AppendBigEndian(zlib, Adler32(raw));

  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", zlib);
  AppendChunk(png, "IEND", "");
  return png;
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* indices) {
  if (width <= 0 || height <= 0 || indices == nullptr) return false;
  const std::string png = EncodePng(width, height, indices);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  file.close();
  return static_cast<bool>(file);
}

bool WritePng(const std::string& path, const Picture& picture) {
  return WritePng(path, kScreenWidth, kScreenHeight, picture.pixels().data());
}

}  // namespace korvela
