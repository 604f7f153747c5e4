// Deciding which resource files need downloading, with 1,000 files of 50 KB (50 MB) in the data directory, all up
// to date: the decision alone, the same files through a plain libcrypto MD5 loop, and the loading screen's frames
// on the main thread while its listing worker fetches the lists and decides.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpService.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "resources/FileUtil.h"
#include "resources/MD5.h"
#include "resources/ResourceUpdate.h"
#include "screens/LoadingLayer.h"
#include "store/DatabaseDao.h"
#include "util/TypeUtil.h"

#include "../support/PlainEvpDigest.h"

namespace {

constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 50 * 1024;

struct DataSet {
    std::string dir;  // ends in "/"
    std::vector<std::string> names;
    std::map<std::string, std::string> digests;
};

// Written once per run and hashed once before timing, so every measurement reads from the page cache.
const DataSet& dataSet() {
    static const DataSet set = [] {
        DataSet s;
        s.dir =
            (std::filesystem::temp_directory_path() / ("tova-update-bench-" + std::to_string(::getpid()))).string() +
            "/";
        std::filesystem::create_directories(s.dir);
        std::string body(kFileSize, '\0');
        for (int f = 0; f < kFiles; ++f) {
            for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 131 + f * 7) % 251);
            const std::string name = "res_" + std::to_string(f) + ".png";
            std::ofstream(s.dir + name, std::ios::binary).write(body.data(), static_cast<std::streamsize>(body.size()));
            s.names.push_back(name);
            s.digests[name] = FileUtil::digestString(body);
        }
        std::atexit([] { std::filesystem::remove_all(dataSet().dir); });
        return s;
    }();
    return set;
}

std::string plainEvpDigest(const std::string& path) { return ::plainEvpDigest(path, 64 * 1024); }

void BM_DecidePending(benchmark::State& state) {
    const DataSet& set = dataSet();
    for (auto _ : state) {
        std::vector<std::string> pending = ResourceUpdate::decidePending(set.names, set.dir, set.digests);
        if (!pending.empty()) state.SkipWithError("files reported out of date");
        benchmark::DoNotOptimize(pending);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileSize));
}

void BM_PlainMd5Loop(benchmark::State& state) {
    const DataSet& set = dataSet();
    for (auto _ : state) {
        int same = 0;
        for (const std::string& name : set.names) same += plainEvpDigest(set.dir + name) == set.digests.at(name);
        if (same != kFiles) state.SkipWithError("digests differ");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileSize));
}

// A resource server for the screen: the list of the 1,000 files and their md5.xml; the login is refused at once.
class ListServer {
public:
    ListServer() {
        const DataSet& set = dataSet();
        std::string list, xml = "<resources>";
        for (const std::string& name : set.names) {
            list += (list.empty() ? "" : ",") + name;
            xml += "<string name=\"" + name + "\">" + set.digests.at(name) + "</string>";
        }
        xml += "</resources>";
        m_server.set_keep_alive_max_count(1);
        m_server.Get("/res6.list.Official_and",
                     [list](const httplib::Request&, httplib::Response& res) { res.set_content(list, "text/plain"); });
        m_server.Get("/res6/md5.xml", [xml](const httplib::Request&, httplib::Response& res) {
            res.set_content(xml, "application/xml");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ListServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// One iteration: a fresh loading screen runs its opening and its update to the end of the listing, on the null
// renderer, one frame every 1/60 s of real time. The counters give the longest main-thread frame and the time from
// the start of the work to the decision.
void BM_LoadingScreenWhileDeciding(benchmark::State& state) {
    const DataSet& set = dataSet();
    ListServer server;
    ::setenv("TOVA_DATA_DIR", set.dir.c_str(), 1);
    ::setenv("TOVA_RESOURCES", server.url().c_str(), 1);
    ::setenv("TOVA_SERVER", (server.url() + "tova/").c_str(), 1);
    ::setenv("TOVA_MAC", "0a:1b:2c:3d:4e:5f", 1);
    TypeUtil::init();
    DatabaseDao::initdb();
    engine::FileUtils::shared().setAssetsRoot(TOVA_GAME_DIR);
    engine::NullRenderer renderer;
    engine::Director* director = engine::Director::shared();
    engine::GLView::shared()->setFrameSize(640, 960);
    engine::GLView::shared()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    director->setRenderer(&renderer);
    director->setAnimationInterval(1.0 / 60);

    double longestFrameMs = 0, decideMs = 0;
    for (auto _ : state) {
        engine::Scene* scene = engine::Scene::create();
        director->runWithScene(scene);
        LoadingLayer* layer = LoadingLayer::create(scene, 0, 0);
        scene->addChild(layer);
        using Clock = std::chrono::steady_clock;
        Clock::time_point workStarted{};
        for (auto deadline = Clock::now() + std::chrono::seconds(60); Clock::now() < deadline;) {
            const auto frameStart = Clock::now();
            director->advance(1.0 / 60);
            const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
            const auto& update = layer->getResourceUpdate();
            if (update && workStarted == Clock::time_point{}) workStarted = frameStart;
            if (update) longestFrameMs = std::max(longestFrameMs, frameMs);
            if (update && update->listing() != ResourceUpdate::Listing::Running) {
                decideMs += std::chrono::duration<double, std::milli>(Clock::now() - workStarted).count();
                if (!update->pendingFiles().empty()) state.SkipWithError("files reported out of date");
                break;
            }
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
        }
        director->purge();
        engine::HttpService::shared().shutdown();
        engine::AutoreleasePool::shared().drain();
    }
    director->setRenderer(nullptr);
    state.counters["longest_frame_ms"] = longestFrameMs;
    state.counters["decide_ms"] = decideMs / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_DecidePending)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainMd5Loop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadingScreenWhileDeciding)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
