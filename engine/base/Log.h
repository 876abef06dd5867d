// Messages for the user on standard error, one line each, led by the program's name.
#pragma once

// standard library
#include <string>
#include <string_view>

namespace kiln {

// The name that leads every message and names the data folder; the host sets it at start-up,
// before anything else of the engine runs. "kiln" until then.
void setProgramName(std::string name);
const std::string& programName();

// Prints "<program>: <message>" and a line break on standard error.
void logMessage(std::string_view message);

}  // namespace kiln
