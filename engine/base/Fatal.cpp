// Packaging faults end the program at once, before anything can use a missing resource.
#include "engine/base/Fatal.h"

// standard library
#include <cstdio>
#include <cstdlib>

namespace kiln {

void fatal(std::string_view message) {
    std::fprintf(stderr, "quorvex: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    // Leave without destructors or exit handlers: a half-built scene must not be torn down.
    std::_Exit(1);
}

}  // namespace kiln
