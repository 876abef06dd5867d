// Packaging faults end the program at once, before anything can use a missing resource.
#include "engine/base/Fatal.h"

// standard library
#include <cstdio>
#include <cstdlib>

// engine
#include "engine/base/Log.h"

namespace kiln {

void fatal(std::string_view message) {
    logMessage(message);
    std::fflush(stderr);
    // Leave without destructors or exit handlers: a half-built scene must not be torn down.
    std::_Exit(1);
}

}  // namespace kiln
