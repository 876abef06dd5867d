// Layout files: any text either parses into a widget tree or is refused with a message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// engine
#include "engine/ui/LayoutParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kiln::LayoutParse parse =
        kiln::parseLayout(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parse.root && parse.error.empty()) std::abort();  // refused without a word
    return 0;
}
