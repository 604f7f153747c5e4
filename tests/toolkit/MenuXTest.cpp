/*
 * Drives the touch handling of SoundMenu and MenuX through the real touch dispatcher and checks
 * which presses activate an item and which play the click. The fixture swaps in an audio engine
 * that notes the file names it is asked to play, and it points the assets root and the data
 * directory at a temporary folder before the store is set up. A test adds a menu to the scene,
 * sends whole presses, and reads the two shared counters, played and activations.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/TouchDispatcher.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/audio/NullAudioEngine.h"
#include "store/DatabaseDao.h"
#include "tests/engine/EngineFixture.h"
#include "toolkit/MenuX.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The silent backend, remembering which effects were played.
class RecordingAudio : public NullAudioEngine {
public:
    // The pointer is borrowed: the vector has to outlive this engine, which is why TearDown ends
    // the engine while the fixture still exists.
    explicit RecordingAudio(std::vector<std::string>* played) : m_played(played) {}
    unsigned playEffect(const std::string& path) override {
        // Keeping the bare file name lets a test compare with "click.wav" without knowing the
        // temporary folder.
        m_played->push_back(fs::path(path).filename().string());
        return NullAudioEngine::playEffect(path);
    }

private:
    std::vector<std::string>* m_played;
};

// A store with sound on in a data directory of its own, and one 100 x 50 item centred in each menu.
class ClickMenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test programs running at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("tova-menux-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        ::setenv("TOVA_DATA_DIR", (root.string() + "/").c_str(), 1);
        std::ofstream(root / "click.wav") << "sound";
        FileUtils::shared().setAssetsRoot(root.string());
        AudioEngine::setShared(std::make_unique<RecordingAudio>(&played));
        DatabaseDao::initdb();
        DatabaseDao::initAudioData(true, true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioEngine::end();
        FileUtils::setShared(nullptr);
        ::unsetenv("TOVA_DATA_DIR");
        fs::remove_all(root);
    }
    MenuItem* item() {
        MenuItem* item = MenuItem::create();
        item->setContentSize(Size(100, 50));  // x 270..370, y 455..505 once centred
        item->setCallback([this](MenuItem*) { ++activations; });
        return item;
    }
    void press(const Point& from, const Point& to) {
        TouchDispatcher* touches = director()->getTouchDispatcher();
        touches->touchBegan(0, from);
        touches->touchMoved(0, to);
        touches->touchEnded(0, to);
    }

    fs::path root;
    std::vector<std::string> played;
    int activations = 0;
};
}  // namespace

TEST_F(ClickMenuTest, SoundMenuClicksAtTheEndOfEveryTouchItClaimed) {
    scene->addChild(SoundMenu::create(item(), nullptr));
    press(Point(320, 480), Point(600, 900));  // released outside every item
    EXPECT_EQ(played, std::vector<std::string>{"click.wav"});
    EXPECT_EQ(activations, 0);
    press(Point(320, 480), Point(330, 490));
    // played is not cleared between presses, so this is the first click plus one more.
    EXPECT_EQ(played.size(), 2u);
    EXPECT_EQ(activations, 1);
    press(Point(10, 10), Point(10, 10));  // never claimed: no click
    EXPECT_EQ(played.size(), 2u);
    EXPECT_NE(SoundMenu::create(nullptr), nullptr);
}

TEST_F(ClickMenuTest, MenuXTakesALongVerticalMoveForADragOfTheList) {
    MenuX* menu = MenuX::create(item(), nullptr);
    EXPECT_EQ(menu->getTouchPriority(), 10);
    scene->addChild(menu);
    struct Case {
        float dy;
        int activations;
    } cases[] = {{11, 0}, {-11, 0}, {10, 1}, {-10, 1}};
    for (const Case& c : cases) {
        activations = 0;
        played.clear();
        // Both ends of the move stay inside the item (459 to 481 lies within 455..505), so the
        // length of the drag alone decides: 10 still activates, 11 does not.
        press(Point(320, 470), Point(320, 470 + c.dy));
        EXPECT_EQ(activations, c.activations) << c.dy;
        EXPECT_EQ(played.size(), static_cast<size_t>(c.activations)) << c.dy;
        EXPECT_EQ(menu->getState(), MenuState::Waiting);
    }
    menu->setVisibleRect(Rect(0, 0, 640, 470));  // the item's upper part is scrolled out of view
    activations = 0;
    // 490 is inside the item but above the visible edge at 470, while 460 below is inside both.
    press(Point(320, 490), Point(320, 490));
    EXPECT_EQ(activations, 0);
    press(Point(320, 460), Point(320, 460));
    EXPECT_EQ(activations, 1);
}
