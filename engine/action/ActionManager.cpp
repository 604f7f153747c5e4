/*
 * Keeps a list of running actions for each target node and steps them in the order they were
 * added. m_entries holds the lists and m_index maps a node to its position there, so the two must
 * agree. A step can run callbacks that add or remove actions, so a removal leaves a null in the
 * list and positions stay fixed; compact() closes the gaps, after the pass if update() is running.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

// The result points into m_entries, so it is no longer valid once a target is added or compact()
// runs.
ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* entry = find(target);
    if (!entry) {
        m_index[target] = m_entries.size();
        // paused counts only for a new entry; a target that already has one keeps its present
        // state.
        m_entries.push_back(Entry{target, {}, paused});
        entry = &m_entries.back();
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Entry& entry, size_t index) {
    Action* action = entry.actions[index];
    if (!action) return;
    // The slot is emptied before stop() runs, so a callback that removes the same action again
    // finds null and does not release it twice. The entry is not touched after stop(), which may
    // have moved it.
    entry.actions[index] = nullptr;
    m_needsCompaction = true;
    action->stop();
    action->release();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        for (size_t j = 0; j < m_entries[i].actions.size(); ++j) removeAt(m_entries[i], j);
    }
    if (!m_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t j = 0; j < entry->actions.size(); ++j) {
        removeAt(*entry, j);
        entry = find(target);  // stop() may have run script code
        if (!entry) return;
    }
    // the target may be on its way out: nothing may touch it again, not even later in this frame's update
    entry->target = nullptr;
    // If the node gets a new action later, addAction opens a fresh entry. The old one, now without
    // a target, is dropped by compact().
    m_index.erase(target);
    if (!m_updating) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The original target is used because setTarget() can change the current one.
    Entry* entry = find(action->getOriginalTarget());
    if (!entry) return;
    auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
    if (it != entry->actions.end()) removeAt(*entry, static_cast<size_t>(it - entry->actions.begin()));
    if (!m_updating) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (size_t j = 0; j < entry->actions.size(); ++j) {
        if (entry->actions[j] && entry->actions[j]->getTag() == tag) {
            removeAt(*entry, j);
            break;
        }
    }
    if (!m_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions) {
        if (action && action->getTag() == tag) return action;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry) return 0;
    return static_cast<unsigned>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](const Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    m_updating = true;
    const size_t entryCount = m_entries.size();
    for (size_t i = 0; i < entryCount; ++i) {
        if (!m_entries[i].target || m_entries[i].paused) continue;
        Node* target = m_entries[i].target;
        target->retain();
        const size_t actionCount = m_entries[i].actions.size();
        for (size_t j = 0; j < actionCount; ++j) {
            Entry& entry = m_entries[i];  // entries may move when a callback adds a target
            // A callback may have removed this target's actions or paused it; its remaining
            // actions are then skipped for this frame.
            if (entry.target != target || entry.paused) break;
            Action* action = entry.actions[j];
            if (!action) continue;
            // Without this reference, an action whose step removes it could be destroyed while
            // still running, and isDone() below would read freed memory.
            action->retain();
            action->step(dt);
            Entry& after = m_entries[i];
            // The slot is compared again because the step may already have removed the action.
            if (after.target == target && after.actions[j] == action && action->isDone()) removeAt(after, j);
            action->release();
        }
        target->release();
    }
    m_updating = false;
    if (m_needsCompaction) compact();
}

// Removes the nulls, then moves the entries that still have a target and actions down over the
// gaps, in order. If the second of three entries is empty, the third moves from position 2 to 1
// and the resize leaves two. The index is rebuilt because positions have changed. A dropped entry
// takes its paused state with it.
void ActionManager::compact() {
    size_t out = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        entry.actions.erase(std::remove(entry.actions.begin(), entry.actions.end(), nullptr), entry.actions.end());
        if (entry.actions.empty() || !entry.target) continue;
        // An entry already in place is skipped, since moving a vector onto itself may lose its
        // contents.
        if (out != i) m_entries[out] = std::move(entry);
        ++out;
    }
    m_entries.resize(out);
    m_index.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) m_index[m_entries[i].target] = i;
    m_needsCompaction = false;
}

}  // namespace engine
