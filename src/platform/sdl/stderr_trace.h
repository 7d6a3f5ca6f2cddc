// The window's trace: asked for with KORVELA_TRACE in the environment, written to standard error.
#pragma once

#include "hosting/trace.h"

namespace korvela {

// Reads the environment once, at the window's start.
Trace StandardErrorTrace();

}  // namespace korvela
