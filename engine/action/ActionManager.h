#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

class Action;
class Node;

// Steps every running action once a frame. Actions are retained while they run; targets are not (a node removes
// its actions when it is cleaned up or destroyed), but a target is kept alive while its own actions step, so a
// callback that removes its node finishes safely. Actions added during a step start with the next frame.
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;        // null once the entry has no actions left
        std::vector<Action*> actions;  // a removed action leaves a null until compaction
        bool paused = false;
    };
    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void removeAt(Entry& entry, size_t index);
    void compact();

    std::vector<Entry> m_entries;
    std::unordered_map<const Node*, size_t> m_index;
    bool m_updating = false;
    bool m_needsCompaction = false;
};

}  // namespace engine
