// Stops the program on a packaging fault (missing asset, broken layout) with a message naming it.
#pragma once

// standard library
#include <string_view>

namespace kiln {

// Prints "<program>: <message>" on standard error (see Log.h) and exits with status 1.
[[noreturn]] void fatal(std::string_view message);

}  // namespace kiln
