// Action bookkeeping that survives callbacks removing nodes or starting actions mid-update.
#include "engine/action/ActionRunner.h"

// standard library
#include <algorithm>

// engine
#include "engine/action/Action.h"
#include "engine/base/RefCounted.h"
#include "engine/scene/Node.h"

namespace kiln {

// Keeps each started action with its target until it is done or stopped. Stopping only marks the
// entry as retired and the sweep ending update erases it, so a step's callback can stop actions
// without shifting the indexes being walked. The target is a bare pointer, so an entry must be
// retired before its node is freed.
struct ActionRunner::Entry {
    Node* target;
    Retained<Action> action;
    bool retired = false;
};

void ActionRunner::run(Node* target, Action* action) {
    if (!target || !action) return;
    entries_.push_back(std::make_shared<Entry>(Entry{target, Retained<Action>(action)}));
    ++target->actionCount_;
    action->start(target);
}

void ActionRunner::retire(Entry& entry) {
    if (entry.retired) return;
    entry.retired = true;
    --entry.target->actionCount_;
    hasRetired_ = true;
}

void ActionRunner::stop(const Node* target, const Action* action) {
    for (auto& entry : entries_) {
        if (!entry->retired && entry->target == target && entry->action.get() == action) {
            entry->action->stop();
            retire(*entry);
        }
    }
}

void ActionRunner::stopAll(const Node* target) {
    for (auto& entry : entries_) {
        if (!entry->retired && entry->target == target) {
            entry->action->stop();
            retire(*entry);
        }
    }
}

void ActionRunner::update(double dt) {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because a step may start an action and that push_back can reallocate entries_.
        std::shared_ptr<Entry> entry = entries_[i];
        // Tests retired first, since a retired entry's target may already be gone.
        if (entry->retired || !entry->target->isRunning()) continue;
        Retained<Node> keepNode(entry->target);
        Retained<Action> keepAction = entry->action;
        keepAction->step(dt);
        // If a callback already stopped this action, retire returns early and the node's count
        // drops only once.
        if (keepAction->isDone()) retire(*entry);
    }
    if (hasRetired_) {
        std::erase_if(entries_, [](const auto& entry) { return entry->retired; });
        hasRetired_ = false;
    }
}

}  // namespace kiln
