#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/script/LuaEngine.h"

extern "C" {
#include <lua.h>
}

// A running scene on the test clock, a fresh Lua state that is the current script engine, and the engine log
// captured line by line.
class LuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        engine::GLView::shared()->setFrameSize(640, 960);
        engine::GLView::shared()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        director()->setAnimationInterval(1.0 / 60);
        lua = engine::LuaEngine::defaultEngine();
        engine::ScriptEngineManager::setCurrent(lua);
    }
    void TearDown() override {
        director()->purge();
        engine::LuaEngine::destroyDefault();
        engine::setLogSink(previousSink);
    }
    static engine::Director* director() { return engine::Director::shared(); }
    static void frames(int count) { director()->advance(count / 60.0); }

    // Runs code; fails the test when it raised an error.
    void run(const std::string& code) {
        size_t before = logLines.size();
        lua->executeString(code);
        for (size_t i = before; i < logLines.size(); ++i) {
            EXPECT_EQ(logLines[i].find("[LUA ERROR]"), std::string::npos) << logLines[i];
        }
    }
    // The value of a global Lua expression, as a string ("nil" when it is nil).
    std::string eval(const std::string& expression) {
        lua->executeString("__result = tostring(" + expression + ")");
        lua_State* L = lua->getLuaState();
        lua_getglobal(L, "__result");
        std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }
    bool logged(const std::string& text) const {
        for (const std::string& line : logLines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    engine::LuaEngine* lua = nullptr;
    std::vector<std::string> logLines;
    engine::LogSink previousSink;
};
