// Advertising requests to the host: banner, full-screen advertisements, rewards.
#pragma once

namespace quorvex {

class AdverHelper {
  public:
    // Called once at launch; the flag says whether advertising is in use.
    static void init(bool enabled);
    static bool isEnabled();
};

}  // namespace quorvex
