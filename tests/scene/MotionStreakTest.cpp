#include <gtest/gtest.h>

#include "engine/scene/MotionStreak.h"
#include "tests/engine/EngineFixture.h"
#include "tests/scene/RecordingRenderer.h"

using namespace engine;

namespace {
class MotionStreakTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director()->setRenderer(&renderer);
        holder = Node::create();
        holder->setPosition(Point(10, 20));  // the ribbon is drawn in the holder's space
        scene->addChild(holder);
        streak = MotionStreak::create(0.5f, 3, 10, Color3B{255, 255, 255}, nullptr);
        holder->addChild(streak);
    }
    void TearDown() override {
        EngineTest::TearDown();
        director()->setRenderer(nullptr);
    }
    RecordingRenderer renderer;
    Node* holder = nullptr;
    MotionStreak* streak = nullptr;
};

TEST_F(MotionStreakTest, RecordsSegmentsAndFadesThemOut) {
    streak->setPosition(Point(0, 0));
    streak->setPosition(Point(2, 0));  // shorter than the minimum segment
    EXPECT_EQ(streak->getPointCount(), 1u);
    streak->setPosition(Point(5, 0));
    frames(1);
    streak->setPosition(Point(10, 0));
    frames(1);
    ASSERT_EQ(streak->getPointCount(), 3u);
    ASSERT_EQ(renderer.vertexCount(), 12u);  // two segments, two triangles each

    // 10 units wide around y = 0, placed by the holder's transform, newest point most opaque
    const auto& v = renderer.batches.at(0).vertices;
    float minY = 1e9f, maxY = -1e9f;
    for (const Vertex& vertex : v) minY = std::min(minY, vertex.y), maxY = std::max(maxY, vertex.y);
    EXPECT_FLOAT_EQ(minY, 15);
    EXPECT_FLOAT_EQ(maxY, 25);
    EXPECT_LT(v.front().color.a, v.back().color.a);

    frames(40);  // past the fade time
    EXPECT_EQ(streak->getPointCount(), 0u);
    EXPECT_EQ(renderer.vertexCount(), 0u);
}

}  // namespace
