// The process's standard streams: kept from being reused when closed, and written with every
// failure noticed.
#pragma once

// standard library
#include <string>
#include <string_view>

namespace quorvex::desktop {

// A standard stream that the caller closed gets /dev/null opened the wrong way round in its
// place: its number is never handed to a file the program opens (a dump meant for standard
// output would land in it), and using the stream still fails as the closed stream would.
void reserveStandardStreams();

// Writes text to standard output and flushes it; false with the reason in problem when not all
// of it arrived (a full disk, a closed stream).
bool writeStandardOutput(std::string_view text, std::string& problem);

}  // namespace quorvex::desktop
