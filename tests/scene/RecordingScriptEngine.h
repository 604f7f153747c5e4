/*
 * Implements the script engine interface without running any script. Menu-item events, boolean
 * events and handler removals are appended to public vectors in call order, while the other calls
 * do nothing and those with a result return 0. The vectors are not cleared here, so they cover the
 * object's whole life.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/MenuItem.h"
#include "engine/script/ScriptEngine.h"

// Stands in for the Lua runtime: records the menu-item events it is asked to run.
class RecordingScriptEngine : public engine::ScriptEngine {
public:
    // The item is a plain pointer that keeps nothing alive. The tag is copied when the event
    // arrives, so later changes to the item do not alter the record.
    struct MenuEvent {
        engine::MenuItem* item;
        int handler;
        int tag;
    };
    std::vector<MenuEvent> menuEvents;
    // A handler removed twice appears twice.
    std::vector<int> removedHandlers;

    void removeScriptObjectByObject(engine::Object*) override {}
    void removeScriptHandler(int handler) override { removedHandlers.push_back(handler); }
    int executeString(const std::string&) override { return 0; }
    int executeScriptFile(const std::string&) override { return 0; }
    void addSearchPath(const std::string&) override {}
    int executeMenuItemEvent(engine::MenuItem* item, int handler) override {
        menuEvents.push_back({item, handler, item->getTag()});
        return 0;
    }
    int executeCallFuncActionEvent(engine::CallFunc*, int, engine::Node*) override { return 0; }
    int executeSchedule(int, float, engine::Node*) override { return 0; }
    int executeNodeEvent(engine::Node*, int, const char*) override { return 0; }
    int executeLayerTouchEvent(engine::Layer*, int, engine::TouchPhase, engine::Touch*) override { return 0; }
    int executeNotificationEvent(int, const std::string&, engine::Object*) override { return 0; }
    int executeLayerKeypadEvent(engine::Layer*, int, engine::KeypadEvent) override { return 0; }
    int executeBooleanEvent(int handler, bool value) override {
        booleanEvents.push_back({handler, value});
        return 0;
    }
    std::vector<std::pair<int, bool>> booleanEvents;
};
