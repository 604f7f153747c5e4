// One frame of a 10,000-node tree, half of the nodes moving, no renderer attached: visit, timers and actions.
#include <benchmark/benchmark.h>

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/Scene.h"

using namespace engine;

static void BM_EngineFrame(benchmark::State& state) {
    const int nodeCount = static_cast<int>(state.range(0));
    GLView::shared()->setFrameSize(640, 960);
    GLView::shared()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    Director* director = Director::shared();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->drawScene(1.0f / 60);

    // a shallow, wide tree like a game screen: groups of 100 nodes under 100 parents
    const int groupSize = 100;
    Node* group = nullptr;
    for (int i = 0; i < nodeCount; ++i) {
        if (i % groupSize == 0) {
            group = Node::create();
            scene->addChild(group);
        }
        Node* node = Node::create();
        node->setPosition(Point(static_cast<float>(i % 640), static_cast<float>(i % 960)));
        node->setContentSize(Size(40, 40));
        node->setAnchorPoint(Point(0.5f, 0.5f));
        group->addChild(node);
        if (i % 2 == 0) {
            auto* there = MoveBy::create(1.0f, Point(30, 20));
            node->runAction(RepeatForever::create(Sequence::create(there, there->reverse())));
        }
    }
    director->drawScene(1.0f / 60);

    for (auto _ : state) director->drawScene(1.0f / 60);

    // the whole frame's time divided by the number of nodes (printed in time units)
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * nodeCount,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director->purge();
}
BENCHMARK(BM_EngineFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
