// The box is SDL's own, shown without a parent window.
#include "engine/app/sdl/MessageBox.h"

// libraries
#include <SDL.h>

namespace kiln {

bool showErrorBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) ==
           0;
}

}  // namespace kiln
