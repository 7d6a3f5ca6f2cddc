// The mark of the page's second build: one import more for its WebAssembly, called as the
// program starts, which leaves the mark on the page for the checks to read.
#include <emscripten/emscripten.h>

EM_JS(void, korvela_variant_mark, (), { Module.korvelaVariant = true; });

namespace {

const bool kMarked = (korvela_variant_mark(), true);

}  // namespace
