// The state dump: one JSON object describing the running game, for scenario tests and tools.
#pragma once

// standard library
#include <string>
#include <vector>

namespace kiln {
class SoundRecorder;
}

namespace quorvex::desktop {

class HostSocialKit;

struct DumpSources {
    const std::vector<std::string>* hostMessages = nullptr;
    const kiln::SoundRecorder* sounds = nullptr;
    const HostSocialKit* social = nullptr;
    const std::vector<std::string>* openedUrls = nullptr;  // links handed to the system
};

std::string dumpState(const DumpSources& sources);

}  // namespace quorvex::desktop
