// The social screens' toasts on the game's toast node.
#include "screens/SocialToast.h"

// game
#include "screens/Notification.h"

namespace quorvex {

void showSocialToast(LANG_KEY_ENUM key, bool success) {
    showSocialToast(LanguageManager::getStrByKey(key), success);
}

void showSocialToast(const char* text, bool success) {
    Notification::getInstance(success ? kiln::Rgb{0, 255, 0} : kiln::Rgb{255, 0, 0})
        ->show(text, 2, {0, 0}, NotificationAnchor::TopCentre);
}

}  // namespace quorvex
