// Scripts: any text parses into commands the runner knows, or is refused with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

// host
#include "host/automation/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const auto commands = quorvex::desktop::parseScript(in, error);
    if (!commands) {
        if (error.empty()) std::abort();  // refused without a word
        return 0;
    }
    for (const quorvex::desktop::ScriptCommand& c : *commands)
        if (!c.verb || c.numbers.size() < c.verb->count) std::abort();
    return 0;
}
