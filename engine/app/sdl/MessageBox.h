// A message the desktop shows in a box of its own, before any window of the program is open.
#pragma once

// standard library
#include <string>

namespace kiln {

// Shows an error box with title and text and waits for the user to close it. False when no box
// could be shown (no display): the caller has said it elsewhere as well.
bool showErrorBox(const std::string& title, const std::string& text);

}  // namespace kiln
