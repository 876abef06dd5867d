// Remembers every link the game hands to the system, for the state dump.
#pragma once

// standard library
#include <string>
#include <string_view>
#include <vector>

// engine
#include "engine/app/Device.h"

namespace quorvex::desktop {

// Installed as the device's opener for the life of a run. A window run also hands each link on
// to the system, as the device would; a headless run opens nothing.
class OpenedUrls {
  public:
    OpenedUrls(kiln::Device& device, bool openForReal) : device_(device) {
        device_.setUrlOpener([this, openForReal](std::string_view url) {
            opened_.emplace_back(url);
            return !openForReal || kiln::Device().openUrl(url);  // a device of its own opens
        });
    }
    ~OpenedUrls() { device_.setUrlOpener({}); }
    OpenedUrls(const OpenedUrls&) = delete;
    OpenedUrls& operator=(const OpenedUrls&) = delete;

    const std::vector<std::string>& opened() const { return opened_; }

  private:
    kiln::Device& device_;
    std::vector<std::string> opened_;
};

}  // namespace quorvex::desktop
