// The local social network's file: any bytes load into a network whose answers arrive after a
// real, non-negative delay, or are refused with a message.
#include <unistd.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// host
#include "host/platform/SocialNetwork.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path file = fs::temp_directory_path() /
                                 ("quorvex-fuzz-network-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    const auto network = quorvex::desktop::loadSocialNetwork(file, error);
    if (!network) {
        if (error.empty()) std::abort();  // refused without a word
        return 0;
    }
    auto sound = [](const quorvex::desktop::SocialAnswer& a) {
        return std::isfinite(a.delay) && a.delay >= 0;
    };
    if (!sound(network->defaultAnswer)) std::abort();
    for (const auto& [kind, answer] : network->answers)
        if (!sound(answer)) std::abort();
    return 0;
}
