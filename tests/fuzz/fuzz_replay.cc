// Runs the fuzz target's body over fixed inputs, so every build's tests (sanitizer builds too)
// exercise it without libFuzzer: a fixed set of pseudo-random key scripts, then any files given.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kBuiltInInputs = 64;
constexpr int kInputSize = 60;

}  // namespace

int main(int argc, char* argv[]) {
  // A fixed linear congruential sequence: the same scripts on every run.
  uint32_t seed = 12345;
  std::vector<uint8_t> input(kInputSize);
  for (int i = 0; i < kBuiltInInputs; ++i) {
    for (uint8_t& byte : input) {
      seed = seed * 1664525u + 1013904223u;
      byte = static_cast<uint8_t>(seed >> 24);
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "fuzz replay: cannot read %s\n", argv[i]);
      return 1;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("fuzz replay: %d inputs passed\n", kBuiltInInputs + argc - 1);
  return 0;
}
