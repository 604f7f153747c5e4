/*
 * Draws a value as a bar and moves the drawn value toward the target over time. setValue stores
 * the target and schedules changeStep, which shifts the shown value, redraws bar and label, and
 * ends through stopAnimation, where the listener is called. The quick bar follows the target,
 * while the main bar and the label follow the shown value.
 */
#include "toolkit/ProgressSprite.h"

#include <algorithm>
#include <cstdlib>

#include "engine/scene/ProgressTimer.h"
#include "resources/ResourceMgr.h"
#include "toolkit/BorderLabel.h"
#include "toolkit/LayoutUtil.h"
#include "util/StringUtil.h"

using engine::Point;

ProgressSprite* ProgressSprite::createProgress(const std::string& barImage, const std::string& backgroundImage,
                                               int value, int maxValue, bool backgroundUp, ProgressType type,
                                               bool reverse, bool horizontal, bool flipX) {
    return engine::createAutoreleased<ProgressSprite>(barImage, backgroundImage, value, maxValue, backgroundUp, type,
                                                      reverse, horizontal, flipX);
}

// The bars and the label are children and go with the node tree; only the listener is held here.
ProgressSprite::~ProgressSprite() {
    if (m_listener) m_listener->release();
}

bool ProgressSprite::init(const std::string& barImage, const std::string& backgroundImage, int value, int maxValue,
                          bool backgroundUp, ProgressType type, bool reverse, bool horizontal, bool flipX) {
    if (!initWithFile(backgroundImage)) return false;
    // The order matters: setBackgroundUp is ignored once the bar exists, and setUp reads the shown
    // value and maximum to fill the bar.
    setBackgroundUp(backgroundUp);
    initValue(value, maxValue);
    return setUp(barImage, type, reverse, horizontal, flipX);
}

bool ProgressSprite::setUp(const std::string& barImage, ProgressType type, bool reverse, bool horizontal,
                           bool flipX) {
    m_quickBar = nullptr;
    m_type = type;
    engine::Sprite* picture = engine::Sprite::create(barImage);
    if (!picture) return false;
    picture->setFlipX(flipX);
    m_bar = engine::ProgressTimer::create(picture);
    m_bar->setType(engine::ProgressTimerType::Bar);
    m_bar->setMidpoint(reverse ? Point(1, 0) : Point(0, 0));
    m_bar->setBarChangeRate(horizontal ? Point(1, 0) : Point(0, 1));
    m_bar->setPercentage(percentOf(m_showValue));
    m_bar->setPosition(LayoutUtil::pointOfNode(this, 0.5f, 0.5f));
    addChild(m_bar, m_backgroundUp ? -1 : 1);

    if (type == PROGRESS_COUNT || type == PROGRESS_PERCENT) {
        // The text is a placeholder until updateLabel first runs.
        m_label = BorderLabel::create(type == PROGRESS_COUNT ? "0/0" : "100%", ResourceMgr::getDefaultTextFont(), 18,
                                      engine::Size(), engine::TextHAlignment::Center, engine::TextVAlignment::Top, 2,
                                      {0, 0, 0});
        if (!m_label) return false;
        m_label->setPosition(LayoutUtil::pointOfNode(this, 0.5f, 0.5f));
        addChild(m_label, 10);
    }
    return true;
}

float ProgressSprite::percentOf(int value) const {
    // The cast comes before the division, so 37 of 100 gives 37; integer division would give 0.
    return m_maxValue > 0 ? static_cast<float>(value) / m_maxValue * 100 : 0;
}

void ProgressSprite::initValue(int value, int maxValue) {
    m_changeInterval = 0.01f;
    m_showValue = value;
    m_maxValue = maxValue;
    m_value = std::min(value, maxValue);
    m_idle = true;
    if (m_quickBar) m_quickBar->setPercentage(percentOf(m_value));
}

// Replaces a running walk with one from the current shown value. When v is already shown, the walk
// ends here without a call to the listener.
void ProgressSprite::setValue(int v) {
    m_value = v;
    unschedule(schedule_selector(ProgressSprite::changeStep));
    m_idle = m_value == m_showValue;
    if (!m_idle) {
        // enough runs for the walk and the step that finds it done
        unsigned repeats = static_cast<unsigned>(std::abs(static_cast<long long>(m_value) - m_showValue)) + 1;
        schedule(schedule_selector(ProgressSprite::changeStep), m_changeInterval, repeats);
    }
    if (m_quickBar) m_quickBar->setPercentage(percentOf(m_value));
}

// Counts from the target, not the shown value, so two calls of +10 during a walk add 20 in all.
// The sum is wide so that it cannot overflow, and the upper limit is raised to at least 0 because
// std::clamp needs ordered limits.
void ProgressSprite::addValue(int d) {
    long long target = static_cast<long long>(m_value) + d;
    setValue(static_cast<int>(std::clamp<long long>(target, 0, std::max(m_maxValue, 0))));
}

// Leaves target and shown value alone but rescales the bar: 50 shown drops from 50% to 25% when
// the maximum goes from 100 to 200.
void ProgressSprite::setMaxValue(int maxValue) {
    m_maxValue = maxValue;
    updateLabel();
}

void ProgressSprite::setBackgroundUp(bool flag) {
    if (!m_bar) m_backgroundUp = flag;
}

// Reaching the target does not stop the walk by itself; the next run finds both values equal and
// stops it.
void ProgressSprite::changeStep(float) {
    engine::Ref<ProgressSprite> keep(this);  // the stop listener may remove the bar
    if (m_showValue < m_value) {
        m_showValue += m_value <= m_showValue + 5 ? 1 : 5;
        // A target above the maximum is pulled down to it here, so the walk ends at a full bar.
        if (m_showValue > m_maxValue) {
            m_showValue = m_value = m_maxValue;
            stopAnimation();
        }
    } else if (m_showValue > m_value) {
        m_showValue -= m_value >= m_showValue - 5 ? 1 : 5;
        if (m_showValue < 0) {
            m_showValue = 0;
            stopAnimation();
        }
    } else {
        stopAnimation();
    }
    m_bar->setPercentage(percentOf(m_showValue));
    updateLabel();
}

// The idle flag and the timer are settled before the listener runs, so the listener may call
// setValue and start a new walk without having it cancelled here.
void ProgressSprite::stopAnimation() {
    m_idle = true;
    unschedule(schedule_selector(ProgressSprite::changeStep));
    if (m_listener && m_listenerSelector) (m_listener->*m_listenerSelector)();
}

void ProgressSprite::updateLabel() {
    float percent = percentOf(m_showValue);
    if (m_label && m_type == PROGRESS_COUNT) {
        m_label->setString(StringUtil::connect(m_showValue, "/", m_maxValue));
    } else if (m_label && m_type == PROGRESS_PERCENT) {
        // The cast cuts off the fraction: 2 of 3 shows as 66%.
        m_label->setString(StringUtil::connect(static_cast<int>(percent), "%"));
    }
    if (m_bar) m_bar->setPercentage(percent);
}

// Copies its shape from the main bar, so that bar must exist; a second call does nothing. Depth 5
// puts it above the main bar and below the label.
void ProgressSprite::addQuickProgress(const std::string& image) {
    if (m_quickBar || !m_bar) return;
    engine::Sprite* picture = engine::Sprite::create(image);
    if (!picture) return;
    m_quickBar = engine::ProgressTimer::create(picture);
    m_quickBar->setType(m_bar->getType());
    m_quickBar->setMidpoint(m_bar->getMidpoint());
    m_quickBar->setBarChangeRate(m_bar->getBarChangeRate());
    m_quickBar->setPercentage(percentOf(m_value));
    m_quickBar->setPosition(LayoutUtil::pointOfNode(this, 0.5f, 0.5f));
    addChild(m_quickBar, 5);
}

Point ProgressSprite::getProgressPosition() const {
    return m_bar ? m_bar->getPosition() : Point();
}

void ProgressSprite::setProgressPosition(const Point& position) {
    if (m_bar) m_bar->setPosition(position);
}

Point ProgressSprite::getQuickProgressPosition() const {
    return m_quickBar ? m_quickBar->getPosition() : Point();
}

void ProgressSprite::setQuickProgressPosition(const Point& position) {
    if (m_quickBar) m_quickBar->setPosition(position);
}

void ProgressSprite::setOnStopListener(engine::Object* target, engine::SEL_CallFunc selector) {
    // Retained before the old one is released, so that setting the same target again cannot
    // destroy it in between.
    if (target) target->retain();
    if (m_listener) m_listener->release();
    m_listener = target;
    m_listenerSelector = selector;
}
