// The toast node singleton.
#include "screens/Notification.h"

namespace quorvex {

Notification* Notification::getInstance(kiln::Rgb color) {
    static Notification* instance = [color] {
        auto* node = new Notification(color);  // held for the life of the process
        return node;
    }();
    return instance;
}

}  // namespace quorvex
