/*
 * Ties the keyboard to touches: from onEnter to onExit the field is registered with the touch
 * dispatcher, and touchBegan opens or closes the keyboard by testing the touch against the field's
 * rectangle.
 */
#include "toolkit/TextField.h"

#include "engine/core/Director.h"
#include "engine/core/Touch.h"

TextField* TextField::create(const std::string& placeholder, const std::string& font, float size) {
    return engine::createAutoreleased<TextField>(placeholder, font, size);
}

bool TextField::init(const std::string& placeholder, const std::string& font, float size) {
    return TextInput::init(placeholder, font, size, engine::Size(), engine::TextHAlignment::Center);
}

void TextField::onEnter() {
    TextInput::onEnter();
    engine::Director::shared()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void TextField::onExit() {
    // The class has two bases; the cast passes the same delegate part of the object that was
    // registered.
    engine::Director::shared()->getTouchDispatcher()->removeDelegate(static_cast<engine::TargetedTouchDelegate*>(this));
    TextInput::onExit();
}

// The field's rectangle is centred on its anchor point, as the touch is taken relative to it.
bool TextField::touchBegan(engine::Touch* touch) {
    engine::Size size = getContentSize();
    // A field of 200 by 40 covers x from -100 to 100 and y from -20 to 20.
    engine::Rect area(-size.width / 2, -size.height / 2, size.width, size.height);
    if (area.containsPoint(convertToNodeSpaceAR(touch->getLocation()))) {
        attachWithIME();
        return true;
    }
    detachWithIME();
    return false;
}
