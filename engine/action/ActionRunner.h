// Runs the actions of every node, frame by frame, in the order they were started.
#pragma once

// standard library
#include <memory>
#include <vector>

namespace kiln {

class Action;
class Node;

class ActionRunner {
  public:
    void run(Node* target, Action* action);  // starts at once; first advanced in the next update
    void stop(const Node* target, const Action* action);
    void stopAll(const Node* target);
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
