// Named events: observers subscribe to a name and are called synchronously inside each post.
#pragma once

// standard library
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class RefCounted;

class NoticeBoard {
  public:
    using Observer = std::function<void(RefCounted* object)>;

    // An observer is identified by its owner (any address) and the name; subscribing the same
    // pair again adds nothing.
    void subscribe(const void* owner, std::string_view name, Observer observer);
    void unsubscribe(const void* owner, std::string_view name);
    void unsubscribeAll(const void* owner);
    bool isSubscribed(const void* owner, std::string_view name) const;

    // Calls every observer of the name in subscription order before returning. Observers may post
    // (nested posts run at once), subscribe (heard from the next post on) or unsubscribe (an
    // observer unsubscribed during a post is not called afterwards in that post).
    void post(std::string_view name, RefCounted* object = nullptr);

  private:
    struct Subscription {
        const void* owner;
        std::string name;
        Observer observer;
        bool active = true;
    };
    std::vector<std::shared_ptr<Subscription>> subscriptions_;
    int postDepth_ = 0;
};

}  // namespace kiln
