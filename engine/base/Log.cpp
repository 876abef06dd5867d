// One voice for the engine's messages, so that they carry the host program's name.
#include "engine/base/Log.h"

// standard library
#include <cstdio>

namespace kiln {

namespace {
std::string& nameSlot() {
    static std::string name = "kiln";
    return name;
}
}  // namespace

void setProgramName(std::string name) {
    nameSlot() = std::move(name);
}

const std::string& programName() {
    return nameSlot();
}

void logMessage(std::string_view message) {
    std::fprintf(stderr, "%s: %.*s\n", nameSlot().c_str(), static_cast<int>(message.size()),
                 message.data());
}

}  // namespace kiln
