// The toasts the social screens answer with.
#pragma once

// game
#include "data/LanguageManager.h"

namespace quorvex {

// A green (success) or red toast, shown 2 s at the top: a text of the language tables, or a text
// of the game's own.
void showSocialToast(LANG_KEY_ENUM key, bool success);
void showSocialToast(const char* text, bool success);

}  // namespace quorvex
