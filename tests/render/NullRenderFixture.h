#pragma once
#include <filesystem>
#include <string>
#include <utility>

#include "../engine/EngineFixture.h"
#include "RenderTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/render/null/NullRenderer.h"

// The engine on the null renderer (real image sizes and text metrics, no GPU) with a fresh assets folder of its
// own; textures, the file utilities and the folder are undone after each case.
class NullRenderTest : public EngineTest {
protected:
    explicit NullRenderTest(std::string assetsName) : m_assetsName(std::move(assetsName)) {}
    void SetUp() override {
        EngineTest::SetUp();
        assets = makeAssetsDir(m_assetsName);
        engine::FileUtils::shared().setAssetsRoot(assets.string());
        director()->setRenderer(&renderer);
    }
    void TearDown() override {
        EngineTest::TearDown();
        director()->setRenderer(nullptr);
        engine::TextureCache::purgeShared();
        engine::FileUtils::setShared(nullptr);
        std::filesystem::remove_all(assets);
    }

    std::filesystem::path assets;
    engine::NullRenderer renderer;

private:
    std::string m_assetsName;
};
