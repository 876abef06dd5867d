// What the engine calls on the application at launch and when the application changes state.
#pragma once

namespace kiln {

class Application {
  public:
    virtual ~Application() = default;
    virtual bool onLaunch() = 0;  // returns false when the application cannot start
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
};

}  // namespace kiln
