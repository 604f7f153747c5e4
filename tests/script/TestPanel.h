#pragma once
#include "engine/scene/Layer.h"

// A host-style class for the second-module test: a layer subclass bound by its own package, with a handler.
class TestPanel : public engine::Layer {
public:
    static TestPanel* create(int closeHandler) {
        TestPanel* panel = engine::createAutoreleased<TestPanel>();
        if (panel) panel->m_closeHandler = closeHandler;
        return panel;
    }
    ~TestPanel() override {
        if (auto* engine = engine::ScriptEngineManager::current()) engine->removeScriptHandler(m_closeHandler);
    }
    void close() {
        if (auto* engine = engine::ScriptEngineManager::current())
            engine->executeNodeEvent(this, m_closeHandler, "closed");
    }
    int getCloseHandler() const { return m_closeHandler; }

private:
    int m_closeHandler = 0;
};
