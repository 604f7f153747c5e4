/*
 * Runs particle systems for a set number of frames and checks their counts, lifetimes and drawn
 * positions. Most tests write a plist into a temporary directory, create a system from it, add it
 * to the scene and step frames; one builds its configuration in code. Positions are read back from
 * the vertices a recording renderer kept for the latest frame, so they reflect what was drawn and
 * not internal particle state. Frames are a sixtieth of a second, which is what the expected
 * counts are worked out from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/engine/EngineFixture.h"
#include "tests/scene/RecordingRenderer.h"
#include "tests/scene/TestImages.h"

using namespace engine;

namespace {
class ParticleSystemTest : public EngineTest {
protected:
    // The test name in the directory keeps tests from sharing files, and the directory has to
    // exist before writePlist or writeRedPng puts anything there.
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("tova-particles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        director()->setRenderer(&renderer);
    }
    // The base tears down first, then the director lets go of the renderer, which is a member and
    // dies with the fixture. Cached textures are dropped before the files they came from are
    // deleted.
    void TearDown() override {
        EngineTest::TearDown();
        director()->setRenderer(nullptr);
        TextureCache::purgeShared();
        std::filesystem::remove_all(dir);
    }
    // A plist of the given key/value entries (values written as <real> unless they are strings).
    std::string writePlist(const std::vector<std::pair<std::string, std::string>>& entries) {
        // The file name is fixed, so a second call within a test overwrites the first description.
        std::string path = (dir / "effect.plist").string();
        std::ofstream out(path);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : entries) {
            // The first character decides: a digit or a minus sign gives a real, as does an empty
            // value. So "-3" and "1e9" go out as reals, while "inf" and "nan" go out as strings.
            bool text = !value.empty() && !std::isdigit(static_cast<unsigned char>(value[0])) && value[0] != '-';
            out << "  <key>" << key << "</key>";
            out << (text ? "<string>" : "<real>") << value << (text ? "</string>\n" : "</real>\n");
        }
        // Every description ends with this nested speed. A reader that flattened dictionaries
        // would let 999 replace a speed given earlier at the top level.
        out << "  <key>nested</key><dict><key>speed</key><real>999</real></dict>\n";
        out << "</dict>\n</plist>\n";
        return path;
    }
    // Centres of the particles drawn in the last frame.
    std::vector<Point> drawnCentres() const {
        std::vector<Point> centres;
        for (const auto& batch : renderer.batches) {
            // Steps one quad at a time and ignores an incomplete group at the end.
            for (size_t i = 0; i + 6 <= batch.vertices.size(); i += 6) {
                // quads go out as two triangles: average all six corners
                float x = 0, y = 0;
                // The recorder emits corners 0, 1, 2, 1, 3, 2, so 1 and 2 count twice. They lie on
                // one diagonal and 0 and 3 on the other, and both diagonals share a midpoint, so
                // the average is still the centre.
                for (size_t k = 0; k < 6; ++k) x += batch.vertices[i + k].x, y += batch.vertices[i + k].y;
                centres.emplace_back(x / 6, y / 6);
            }
        }
        return centres;
    }

    std::filesystem::path dir;
    RecordingRenderer renderer;
};

// No emission rate is given, so it follows from the count and lifespan: 20 / 0.5 = 40 a second.
// That makes about 8 particles after 0.2 s, and the lower bound of 6 leaves room for rounding.
TEST_F(ParticleSystemTest, FiniteGravitySystemEmitsMovesAndRemovesItself) {
    writeRedPng(dir / "dot.png");
    auto path = writePlist({{"maxParticles", "20"},
                            {"particleLifespan", "0.5"},
                            {"duration", "0.3"},
                            {"emitterType", "0"},
                            {"angle", "90"},
                            {"speed", "100"},
                            {"startParticleSize", "8"},
                            {"startColorAlpha", "1"},
                            {"finishColorAlpha", "1"},
                            {"textureFileName", "dot.png"}});
    ParticleSystem* system = ParticleSystem::create(path);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->getTexture(), nullptr);   // found beside the plist
    EXPECT_EQ(system->getConfig().speed, 100);  // the nested dictionary's value did not leak out
    system->setAutoRemoveOnFinish(true);
    system->setPosition(Point(320, 100));
    scene->addChild(system);

    frames(12);  // 0.2 s at 40 particles a second
    EXPECT_GE(system->getParticleCount(), 6u);
    EXPECT_TRUE(system->isActive());
    auto centres = drawnCentres();
    ASSERT_EQ(centres.size(), system->getParticleCount());
    for (const Point& c : centres) {
        EXPECT_NEAR(c.x, 320, 0.01);  // straight up
        EXPECT_GT(c.y, 100);
        // The oldest particle has travelled at most 0.2 s at 100 units a second, so it is no
        // higher than 120, plus one unit of slack.
        EXPECT_LT(c.y, 100 + 100 * 0.2 + 1);
    }

    frames(12);
    EXPECT_FALSE(system->isActive());  // past its duration
    // The system is about to remove itself from the scene, which could free it. The extra
    // reference keeps it readable for the checks below, and release() balances it.
    system->retain();
    frames(40);  // every particle has lived out its half second
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();
}

// Equal minimum and maximum radii hold every particle 100 units from the emitter, while the angle
// variance of 180 spreads them around the whole circle. Distance from the centre is therefore the
// one thing to check.
TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
    auto path = writePlist({{"maxParticles", "30"},
                            {"particleLifespan", "2"},
                            {"duration", "-1"},
                            {"emitterType", "1"},
                            {"maxRadius", "100"},
                            {"minRadius", "100"},
                            {"angleVariance", "180"},
                            {"rotatePerSecond", "90"},
                            {"startParticleSize", "4"},
                            {"sourcePositionx", "50"},
                            {"sourcePositiony", "60"},
                            {"textureFileName", "missing.png"}});
    ParticleSystem* system = ParticleSystem::create(path);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), nullptr);  // drawn as plain quads
    EXPECT_EQ(system->getPosition(), Point(50, 60));
    // Replaces the position read from the description, so the circle is expected around (300, 400)
    // and not (50, 60).
    system->setPosition(Point(300, 400));
    scene->addChild(system);
    frames(60);
    auto centres = drawnCentres();
    ASSERT_FALSE(centres.empty());
    for (const Point& c : centres) EXPECT_NEAR(c.getDistance(Point(300, 400)), 100, 0.05);

    // The rate is 30 / 2 = 15 a second, so the system is full after about two seconds and stays
    // near 30 as new particles replace dying ones.
    frames(300);  // endless: still going, never beyond its count
    EXPECT_TRUE(system->isActive());
    EXPECT_LE(system->getParticleCount(), 30u);
    EXPECT_GE(system->getParticleCount(), 25u);
}

// One particle with a ten-second life outlasts the whole test, and the limit of 1 prevents a
// second, so both position checks look at the same particle.
TEST_F(ParticleSystemTest, FreeParticlesStayBehindWhenTheEmitterMoves) {
    ParticleSystem::Config config;
    config.totalParticles = 1;
    config.life = 10;
    config.emissionRate = 60;
    config.startSize = 2;
    config.startColor = Color4F(1, 1, 1, 1);
    config.endColor = config.startColor;
    ParticleSystem* system = ParticleSystem::createWithConfig(config);
    system->setPosition(Point(100, 100));
    scene->addChild(system);
    frames(5);
    ASSERT_EQ(system->getParticleCount(), 1u);
    system->setPosition(Point(200, 100));
    frames(1);
    EXPECT_NEAR(drawnCentres().at(0).x, 100, 0.01);
    // The change applies to a particle already alive: it is now drawn relative to the emitter,
    // which moves it from x 100 to 200.
    system->setPositionType(ParticleSystem::PositionType::Grouped);
    frames(1);
    EXPECT_NEAR(drawnCentres().at(0).x, 200, 0.01);
}

// Description files come from outside: a count or blend factor that cannot be drawn or does not fit its type is
// replaced, with a line naming the file, and the system still works.
TEST_F(ParticleSystemTest, OutOfRangeCountsAndBlendFactorsAreReplaced) {
    // The inputs are text because they are written to the plist as they stand, which lets values
    // such as 5e22 or nan reach the parser. logged says whether at least one line is expected,
    // whichever of the two values caused it.
    struct Case {
        const char* maxParticles;
        const char* blendSource;
        unsigned expectedCount;
        uint32_t expectedSource;
        bool logged;
    } cases[] = {
        {"1e9", "770", ParticleSystem::kMaxParticles, 770, true},
        {"inf", "1", ParticleSystem::kMaxParticles, 1, true},
        {"5e22", "-1", ParticleSystem::kMaxParticles, BlendFunc::kOne, true},
        {"-3", "5e22", 0, BlendFunc::kOne, true},
        {"nan", "0", 0, 0, false},
        {"300", "771", 300, 771, false},
    };
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    for (const Case& c : cases) {
        // Lines from an earlier case would otherwise satisfy this one's expectation.
        lines.clear();
        // The huge emission rate asks for far more particles than allowed within two frames, so
        // the count check shows that the limit holds, including a limit of 0.
        auto path = writePlist({{"maxParticles", c.maxParticles}, {"blendFuncSource", c.blendSource},
                                {"particleLifespan", "1"}, {"emissionRate", "1e30"}});
        ParticleSystem* system = ParticleSystem::create(path);
        ASSERT_NE(system, nullptr) << c.maxParticles;
        EXPECT_EQ(system->getConfig().totalParticles, c.expectedCount) << c.maxParticles;
        EXPECT_EQ(system->getBlendFunc().src, c.expectedSource) << c.blendSource;
        EXPECT_EQ(!lines.empty(), c.logged) << c.maxParticles << " " << c.blendSource;
        for (const std::string& line : lines) EXPECT_NE(line.find(path), std::string::npos) << line;
        scene->addChild(system);
        frames(2);
        EXPECT_LE(system->getParticleCount(), c.expectedCount);
        scene->removeChild(system, true);
    }
    // The sink refers to the local lines, so the previous one goes back before they go out of
    // scope.
    setLogSink(previous);
}

TEST_F(ParticleSystemTest, UnreadableDescriptionsGiveNull) {
    EXPECT_EQ(ParticleSystem::create((dir / "none.plist").string()), nullptr);
    // The temporary stream closes at the end of this statement, so the truncated text is on disk
    // before create() reads it.
    std::ofstream(dir / "bad.plist") << "<plist><dict><key>a</key>";
    EXPECT_EQ(ParticleSystem::create((dir / "bad.plist").string()), nullptr);
}

}  // namespace
