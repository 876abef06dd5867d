// Runs the actions of every node, frame by frame, in the order they were started.
#pragma once

// standard library
#include <memory>
#include <vector>

// engine
#include "engine/scene/NodeRunners.h"

namespace kiln {

class Action;
class Node;

class ActionRunner final : public NodeActions {
  public:
    // starts at once; first advanced in the next update
    void run(Node* target, Action* action) override;
    void stop(const Node* target, const Action* action) override;
    void stopAll(const Node* target) override;
    std::size_t size() const { return entries_.size(); }

    // Advances the actions of running nodes. An action's callback may remove its node, stop
    // actions or start new ones: new actions wait for the next update.
    void update(double dt);

  private:
    struct Entry;
    void retire(Entry& entry);

    std::vector<std::shared_ptr<Entry>> entries_;
    bool hasRetired_ = false;
};

}  // namespace kiln
