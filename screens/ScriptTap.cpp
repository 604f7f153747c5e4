/*
 * Runs a script handler through the engine's menu item event, with a new item as the sender.
 */
#include "screens/ScriptTap.h"

#include "engine/scene/MenuItem.h"
#include "engine/script/ScriptEngine.h"

void callScriptAsTap(int handler) {
    if (handler == 0) return;
    engine::ScriptEngine* script = engine::ScriptEngineManager::current();
    if (!script) return;
    script->executeMenuItemEvent(engine::MenuItem::create(), handler);
}
