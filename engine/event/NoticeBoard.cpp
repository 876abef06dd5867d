// Subscription list with deferred compaction so that posts may nest and observers may leave.
#include "engine/event/NoticeBoard.h"

// standard library
#include <algorithm>

namespace kiln {

// Keeps subscriptions in one list and calls the matching active ones, in order, during a post.
// Unsubscribing marks entries inactive, and they are erased only when no post is running, so the
// positions a running post counts through stay valid. postDepth_ tells the methods whether one is,
// and counts nested posts.
void NoticeBoard::subscribe(const void* owner, std::string_view name, Observer observer) {
    if (isSubscribed(owner, name)) return;
    subscriptions_.push_back(std::make_shared<Subscription>(
        Subscription{owner, std::string(name), std::move(observer)}));
}

void NoticeBoard::unsubscribe(const void* owner, std::string_view name) {
    for (auto& s : subscriptions_)
        if (s->owner == owner && s->name == name) s->active = false;
    if (postDepth_ == 0) std::erase_if(subscriptions_, [](const auto& s) { return !s->active; });
}

void NoticeBoard::unsubscribeAll(const void* owner) {
    for (auto& s : subscriptions_)
        if (s->owner == owner) s->active = false;
    if (postDepth_ == 0) std::erase_if(subscriptions_, [](const auto& s) { return !s->active; });
}

bool NoticeBoard::isSubscribed(const void* owner, std::string_view name) const {
    return std::any_of(subscriptions_.begin(), subscriptions_.end(), [&](const auto& s) {
        return s->active && s->owner == owner && s->name == name;
    });
}

void NoticeBoard::post(std::string_view name, RefCounted* object) {
    ++postDepth_;
    const std::size_t count = subscriptions_.size();  // later subscribers wait for the next post
    for (std::size_t i = 0; i < count; ++i) {
        // Held by a pointer of its own: an observer that subscribes may make the vector
        // reallocate, which would leave a reference into it dangling.
        std::shared_ptr<Subscription> s = subscriptions_[i];
        if (s->active && s->name == name) s->observer(object);
    }
    // A nested post only brings the depth from 2 to 1 and leaves the erasing to the outer one.
    if (--postDepth_ == 0) std::erase_if(subscriptions_, [](const auto& s) { return !s->active; });
}

}  // namespace kiln
