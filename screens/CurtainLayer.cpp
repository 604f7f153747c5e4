/*
 * Hangs two mirrored copies of one picture from the top of the screen and slides them apart or
 * together. create() attaches the layer and init() places the halves closed. open() and close()
 * pass exactly opposite values to move(), so each undoes the other once the 0.6 s run has
 * finished.
 */
#include "screens/CurtainLayer.h"

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "toolkit/LayoutUtil.h"

using engine::Point;

CurtainLayer* CurtainLayer::create(engine::Node* parent) {
    if (!parent) return nullptr;
    auto* layer = engine::createAutoreleased<CurtainLayer>();
    if (layer) parent->addChild(layer, kZOrder);
    return layer;
}

bool CurtainLayer::init() {
    if (!engine::Layer::init()) return false;
    m_left = engine::Sprite::create("bk_curtain.png");
    m_right = engine::Sprite::create("bk_curtain.png");
    // A picture that fails to load does not fail init(): the other half is still shown, but move()
    // then leaves it where it is.
    if (m_left) {
        m_left->setAnchorPoint(Point(1, 1));
        m_left->setPosition(LayoutUtil::pointOfScreen(0.55f, 1));
        addChild(m_left);
    }
    if (m_right) {
        m_right->setFlipX(true);
        m_right->setAnchorPoint(Point(0, 1));
        m_right->setPosition(LayoutUtil::pointOfScreen(0.45f, 1));
        addChild(m_right);
    }
    return true;
}

void CurtainLayer::move(float dx, float angle) {
    if (!m_left || !m_right) return;
    m_left->runAction(engine::Spawn::create(engine::MoveBy::create(kDuration, Point(dx, 0)),
                                            engine::RotateBy::create(kDuration, angle)));
    m_right->runAction(engine::Spawn::create(engine::MoveBy::create(kDuration, Point(-dx, 0)),
                                             engine::RotateBy::create(kDuration, -angle)));
}

void CurtainLayer::open() {
    move(-640, 20);
}

void CurtainLayer::close() {
    move(640, -20);
}

void CurtainLayer::dismiss() {
    removeFromParentAndCleanup(true);
}
