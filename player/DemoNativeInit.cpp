// Stands in for the host until host/NativeInit.cpp exists: a scene of the engine's widgets, so the player can be
// tried (and screenshots taken) on its own. The real host replaces this file at build time.
#include <memory>

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "player/NativeEntry.h"

namespace {
using namespace engine;

Texture2D* solidTexture(uint8_t r, uint8_t g, uint8_t b, int w, int h) {
    // Widening w first keeps the whole product in size_t, so a large texture does not overflow
    // int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r, rgba[i + 1] = g, rgba[i + 2] = b, rgba[i + 3] = 255;
    }
    return Texture2D::createWithRGBA(rgba.data(), w, h);
}

// A soft round dot for the particles.
Texture2D* dotTexture() {
    const int n = 32;
    std::vector<uint8_t> rgba(n * n * 4);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The half pixel moves the sample to the pixel's centre, so the dot is symmetric: x =
            // 0 gives -15.5 / 16 and x = 31 gives +15.5 / 16.
            float dx = (x - n / 2 + 0.5f) / (n / 2), dy = (y - n / 2 + 0.5f) / (n / 2);
            // Opacity falls with the squared distance from the centre and is cut at 0 outside the
            // circle. A corner has 0.94 + 0.94, about 1.88, so it is fully clear; a pixel next to
            // the centre gets about 0.998, stored as 254.
            float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            uint8_t* p = &rgba[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    }
    return Texture2D::createWithRGBA(rgba.data(), n, n);
}

// Builds the whole demo scene once at launch, then only stops and restarts the director's
// animation as the app leaves and returns to the foreground.
class DemoApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::shared();
        director->setOpenGLView(GLView::shared());
        const Size frame = GLView::shared()->getFrameSize();
        // Only a frame of exactly 640x1136 gets the taller design; a 750x1334 frame, for example,
        // is laid out as 640x960.
        bool tall = frame.width == 640 && frame.height == 1136;
        GLView::shared()->setDesignResolutionSize(640, tall ? 1136 : 960, ResolutionPolicy::ShowAll);
        Size win = director->getWinSize();

        Scene* scene = Scene::create();
        // A vertical strip of coloured bands in a scroll view that starts at its bottom (pull type 1).
        Node* strip = Node::create();
        // The height is 30 bands at a pitch of 100. The last band starts at 2905 and ends at 2995,
        // so it stays inside the strip.
        strip->setContentSize(Size(640, 3000));
        // The colours must stay within a byte: the last band's red is 40 + 29 * 7 = 243, and green
        // peaks at 90 + 4 * 30 = 210.
        for (int i = 0; i < 30; ++i) {
            Sprite* band = Sprite::createWithTexture(
                solidTexture(static_cast<uint8_t>(40 + i * 7), static_cast<uint8_t>(90 + (i % 5) * 30), 160, 600, 90));
            band->setAnchorPoint(Point(0, 0));
            band->setPosition(Point(20, i * 100.0f + 5));
            strip->addChild(band);
        }
        // The view gives up 200 units of height and is moved up by 200 below, which keeps the
        // bottom of the screen free for the buttons centred at height 100.
        ScrollView* scroll = ScrollView::create(Size(640, win.height - 200), strip);
        scroll->setDirection(ScrollViewDirection::Vertical);
        scroll->setPullType(1);
        scroll->setPosition(Point(0, 200));
        scene->addChild(scroll);

        // A button row: each press logs its tag.
        Menu* menu = Menu::create();
        for (int i = 0; i < 3; ++i) {
            auto* normal = Sprite::createWithTexture(solidTexture(230, 120, 40, 160, 80));
            auto* selected = Sprite::createWithTexture(solidTexture(250, 200, 60, 160, 80));
            auto* item = MenuItemSprite::create(normal, selected);
            item->setTag(i + 1);
            item->setCallback([](MenuItem* sender) { log("demo: button %d", sender->getTag()); });
            menu->addChild(item);
        }
        menu->alignItemsHorizontallyWithPadding(20);
        menu->setPosition(Point(win.width / 2, 100));
        scene->addChild(menu, 2);

        // Fireflies over everything, and a streak that circles.
        ParticleSystem::Config fireflies;
        fireflies.totalParticles = 60;
        fireflies.life = 2.5f;
        fireflies.lifeVar = 1;
        // 90 degrees with a variance of 180 either way covers the full circle, so the particles
        // drift in all directions.
        fireflies.angle = 90;
        fireflies.angleVar = 180;
        fireflies.speed = 40;
        fireflies.speedVar = 20;
        fireflies.sourcePositionVar = Point(300, 300);
        fireflies.startColor = Color4F(1, 0.9f, 0.4f, 1);
        // The end colour has alpha 0, so a particle fades out instead of vanishing at the end of
        // its life.
        fireflies.endColor = Color4F(1, 0.6f, 0.2f, 0);
        fireflies.startSize = 24;
        fireflies.startSizeVar = 8;
        fireflies.endSize = 6;
        fireflies.blend = BlendFunc::Additive;
        ParticleSystem* particles = ParticleSystem::createWithConfig(fireflies, dotTexture());
        particles->setPosition(Point(win.width / 2, win.height / 2 + 100));
        scene->addChild(particles, 3);

        MotionStreak* streak = MotionStreak::create(0.8f, 3, 24, Color3B{120, 200, 255}, dotTexture());
        streak->setPosition(Point(win.width / 2 + 150, win.height / 2));
        scene->addChild(streak, 3);
        // The four moves add up to zero, so each round ends where it began and the endless repeat
        // does not drift. From 150 right of the centre the path goes to the top, the left, the
        // bottom and back, a diamond walked in two seconds.
        auto* around = Sequence::create(MoveBy::create(0.5f, Point(-150, 150)), MoveBy::create(0.5f, Point(-150, -150)),
                                        MoveBy::create(0.5f, Point(150, -150)), MoveBy::create(0.5f, Point(150, 150)));
        streak->runAction(RepeatForever::create(around));

        director->runWithScene(scene);
        log("demo: no host in this build; showing the engine's widgets");
        return true;
    }
    void applicationDidEnterBackground() override { Director::shared()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::shared()->startAnimation(); }
};

// The app sits in a resettable pointer so that shutdown can destroy it and a later init can make a
// new one.
std::unique_ptr<DemoApp>& demoApp() {
    static std::unique_ptr<DemoApp> app;
    return app;
}
}  // namespace

extern "C" void tova_renderer_native_init(int width, int height) {
    Director* director = Director::shared();
    // The director has a view once the app has launched, so a further call means the GL context
    // was replaced. The running scene is kept and the app is not launched again.
    if (director->getOpenGLView()) {
        // a new context: the renderer makes its objects again; textures follow on first use
        if (Renderer* renderer = director->getRenderer()) renderer->contextRestored();
        return;
    }
    // The frame size must be set before run, because applicationDidFinishLaunching reads it to
    // choose the design size.
    GLView::shared()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (!demoApp()) demoApp() = std::make_unique<DemoApp>();
    demoApp()->run();
}

extern "C" void tova_host_prepare() {}

extern "C" void tova_host_shutdown() {
    Director* director = Director::shared();
    // The director lets go of its scene while the view and the app still exist.
    director->purge();
    // Without a view the next init takes the launch path again instead of the context-restored
    // one.
    director->setOpenGLView(nullptr);
    demoApp().reset();
}

extern "C" void tova_host_reload() {
    log("demo: no host in this build; nothing to reload");
}

// Gives the frame size back unchanged as the design size. Both pointers are written without a
// check, so neither may be null.
extern "C" void tova_design_size_for_frame(int width, int height, int* designWidth, int* designHeight) {
    *designWidth = width;
    *designHeight = height;
}
