// The texts of the error report.
#include "screen/host.h"

namespace korvela {

std::string ErrorReport::Title() const { return "Unhandled Error #" + std::to_string(number); }

std::string ErrorReport::Text() const {
  return "Line: " + std::to_string(step) + "\n" + message + "\nContinue?";
}

}  // namespace korvela
