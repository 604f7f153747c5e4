// The world map of the sample game's assets: 95 levels (10 pages), 30 of them passed, and 40 friends on the first
// 20 levels whose pictures are already in the data directory. The build of MapLayer::create (with a tap handler,
// and without one, which draws no level numbers: their outlines are offscreen renders), and frames of the map
// while it scrolls up and down the strip, drawn through the GLES2 backend on a headless EGL context.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/desktop/DesktopGLView.h"
#include "engine/render/gles2/Gles2Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "host/platform/OverlayFileUtils.h"
#include "resources/FileUtil.h"
#include "screens/MapLayer.h"
#include "store/DatabaseDao.h"
#include "store/FriendList.h"
#include "store/LevelInfo.h"
#include "store/LevelStoreInfo.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kLevels = 95;
constexpr int kPassed = 30;
constexpr int kFriends = 40;

struct Setup {
    std::unique_ptr<DesktopGLView> view;
    std::unique_ptr<Gles2Renderer> renderer;
    std::string error;
};

// A data directory under the build tree with the store and the friends' pictures, the game's assets, and the
// GLES2 renderer on a headless surface; made once for the whole program.
Setup& setup() {
    static Setup made = [] {
        Setup s;
        const std::string data = std::string(MAP_BENCH_DIR) + "/data-" + std::to_string(::getpid()) + "/";
        fs::remove_all(data);
        fs::create_directories(data);
        ::setenv("TOVA_DATA_DIR", data.c_str(), 1);
        auto files = std::make_unique<FileUtils>();
        files->setAssetsRoot(std::string(TOVA_SOURCE_DIR) + "/game/");
        FileUtils::setShared(std::move(files));
        OverlayFileUtils::shared().setPreloadResourceDirectory(data);

        DesktopGLView::Options options;
        options.headless = true;
        s.view = DesktopGLView::create(options, &s.error);
        if (!s.view) return s;
        s.view->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
        GLView::setShared(s.view.get());
        s.renderer = Gles2Renderer::create(&s.error);

        DatabaseDao::initdb();
        for (int lid = 1; lid <= kLevels; ++lid) {
            LevelInfo level;
            level.setLid(lid);
            DatabaseDao::setLevelInfo(level);
        }
        for (int lid = 1; lid <= kPassed; ++lid) {
            LevelStoreInfo result;
            result.setLid(lid);
            result.setStars(1 + lid % 3);
            DatabaseDao::setLevelStoreInfo(result);
        }
        const fs::path pictures = fs::path(TOVA_SOURCE_DIR) / "game/server/pics";
        for (int i = 0; i < kFriends; ++i) {
            const std::string url = "http://bench.invalid/pics/" + std::to_string(i) + ".png";
            fs::copy_file(pictures / ("friend_" + std::to_string(i % 8 + 1) + ".png"),
                          data + FileUtil::digestString(url));
            FriendList entry;
            entry.setUid(2000 + i);
            entry.setLevel(1 + i / 2);
            entry.setFigureUrl(url);
            DatabaseDao::setFriendList(entry);
        }
        DatabaseDao::setUserId(1);
        return s;
    }();
    return made;
}

void BM_MapBuild(benchmark::State& state) {
    Setup& s = setup();
    if (!s.renderer) return state.SkipWithError(("no EGL context: " + s.error).c_str());
    Director* director = Director::shared();
    director->setRenderer(s.renderer.get());
    director->runWithScene(Scene::create());
    director->drawScene(1 / 60.0f);
    for (auto _ : state) {
        MapLayer::lastLevel = -1;  // no walk: the same build every time
        MapLayer* map = MapLayer::create(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(map);
        state.PauseTiming();
        AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
    director->purge();
}

void BM_MapScrollFrame(benchmark::State& state) {
    Setup& s = setup();
    if (!s.renderer) return state.SkipWithError(("no EGL context: " + s.error).c_str());
    Director* director = Director::shared();
    director->setRenderer(s.renderer.get());
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    MapLayer::lastLevel = -1;
    MapLayer* map = MapLayer::create(1);
    scene->addChild(map);
    ScrollView* view = map->getScrollView();
    const float far = view->minContainerOffset().y;
    director->drawScene(1 / 60.0f);  // uploads the textures
    float y = 0, step = -40;
    for (auto _ : state) {
        y += step;
        if (y < far || y > 0) step = -step;
        view->setContentOffset(Point(0, y));
        director->drawScene(1 / 60.0f);
        glFinish();
    }
    state.counters["draw_calls"] = s.renderer->getDrawCalls();
    state.counters["quads"] = s.renderer->getQuadCount();
    director->purge();
}

}  // namespace

BENCHMARK(BM_MapBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapScrollFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
