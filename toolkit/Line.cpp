/*
 * Plays a frame effect between each two neighbouring nodes of a list and then fires a script
 * handler once. init makes one sprite per pair, collects their actions and runs them together on
 * the parent, followed by onDismiss. The handler belongs to this object until onDismiss hands it
 * to a menu item; the destructor drops it if that never happened.
 */
#include "toolkit/Line.h"

#include <vector>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Array.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/script/ScriptEngine.h"
#include "resources/ResourceMgr.h"
#include "toolkit/BoundAction.h"
#include "toolkit/NodeSelector.h"

using engine::Node;
using engine::Point;

Line* Line::create(Node* parent, int effectId, engine::Array* nodes, int handler) {
    return engine::createAutoreleased<Line>(parent, effectId, nodes, handler);
}

Line::~Line() {
    // never dismissed (the parent left first): the handler is still ours to drop
    if (m_handler == 0) return;
    if (engine::ScriptEngine* script = engine::ScriptEngineManager::current()) script->removeScriptHandler(m_handler);
}

bool Line::init(Node* parent, int effectId, engine::Array* nodes, int handler) {
    if (!parent) return false;
    m_handler = handler;
    // The empty delay keeps the list from being empty, so with no nodes or a single one the
    // sequence still reaches onDismiss.
    std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(0)};
    Frames effect = ResourceMgr::getFrameEffect(effectId);
    // Starts at 1 and looks back, so four nodes give three pairs and an empty array gives none.
    for (unsigned i = 1; nodes && i < nodes->count(); ++i) {
        auto* a = dynamic_cast<Node*>(nodes->objectAtIndex(i - 1));
        auto* b = dynamic_cast<Node*>(nodes->objectAtIndex(i));
        if (!a || !b) continue;
        Point pa = a->getPosition(), pb = b->getPosition();
        engine::Sprite* sprite = engine::Sprite::create();
        if (pa.x == pb.x) {
            // Unrotated, the effect runs to the right. From (100, 100) to (100, 180) it is turned
            // by -90 to point up and centred at (100, 140).
            sprite->setRotation(pb.y > pa.y ? -90 : 90);
            sprite->setPosition(pa + Point(0, (pb.y - pa.y) * 0.5f));
        } else if (pa.y == pb.y) {
            sprite->setRotation(pa.x < pb.x ? 0 : 180);
            sprite->setPosition(pa + Point((pb.x - pa.x) * 0.5f, 0));
        }
        parent->addChild(sprite);
        // The parent runs all the steps, so each is bound to its own sprite, which plays the
        // effect twice and is then removed.
        steps.push_back(BoundAction::create(
            sprite, engine::Sequence::create(engine::Repeat::create(ResourceMgr::createFrameAnimation(effect), 2),
                                             NodeSelector::removeSelfStep(sprite))));
    }
    parent->runAction(engine::Sequence::create(engine::Spawn::createWithVector(steps),
                                               engine::CallFunc::create(this, callfunc_selector(Line::onDismiss))));
    return true;
}

// The handler is run as a tap on a fresh menu item that takes it over, as the dialogs' buttons do.
void Line::onDismiss() {
    if (m_handler == 0) return;
    engine::MenuItem* item = engine::MenuItem::create();
    item->registerScriptTapHandler(m_handler);
    // Cleared before the script runs, since the item now owns the handler and the destructor must
    // not remove it too.
    m_handler = 0;
    if (engine::ScriptEngine* script = engine::ScriptEngineManager::current())
        script->executeMenuItemEvent(item, item->getScriptTapHandler());
}
