/*
 * Gives each label an outline picture and shares finished outlines between labels that look alike,
 * through one cache for the whole program. Creation and a change of text both end in
 * rebuildBorder, which builds a key from the label's look and asks the cache first. On a miss,
 * textPicture draws the label into an off-screen target, ResourceMgr::addBorder makes the outline
 * from that picture, and its texture goes into the cache. The border width and colour must be set
 * before the first rebuild, since both the key and the outline read them.
 */
#include "toolkit/BorderLabel.h"

#include <cmath>
#include <cstdio>
#include <list>
#include <unordered_map>
#include <utility>

#include "engine/core/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "resources/ResourceMgr.h"

namespace {
// Outlines by what they look like, the most recently used first. A few dozen cover a screen's labels.
class OutlineCache {
public:
    static constexpr size_t kCapacity = 96;

    // The pointer is borrowed from the cache entry, so use it before the next keep or clear,
    // either of which may drop that entry.
    engine::Texture2D* find(const std::string& key) {
        auto found = m_index.find(key);
        if (found == m_index.end()) return nullptr;
        // Splicing relinks the list node without copying it, so the iterator stored in the index
        // stays valid.
        m_order.splice(m_order.begin(), m_order, found->second);
        return found->second->second.get();
    }
    void keep(const std::string& key, engine::Texture2D* outline) {
        // A second entry under the same key would leave a list node the index no longer points to,
        // and evicting it later would erase the wrong index entry.
        if (!outline || m_index.count(key)) return;
        m_order.emplace_front(key, outline);
        m_index[key] = m_order.begin();
        if (m_order.size() > kCapacity) {
            // The key is read from the last list node, so the index entry has to go before the
            // node does. The 97th outline pushes out the one unused longest.
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
    }
    void clear() {
        m_index.clear();
        m_order.clear();
    }
    size_t size() const { return m_order.size(); }

private:
    using Entry = std::pair<std::string, engine::Ref<engine::Texture2D>>;
    std::list<Entry> m_order;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

OutlineCache& outlines() {
    static OutlineCache cache;
    return cache;
}

// Size 24, a 0 by 0 box, alignments 1 and 1, and a black border of width 2 give
// "24|0|0|1|1|2|0,0,0|", followed by the font and the text. The text colour and opacity are left
// out because textPicture overrides both while drawing.
std::string outlineKey(const BorderLabel& label) {
    char layout[160];
    const engine::Size& box = label.getDimensions();
    const engine::Color3B& colour = label.getBorderColour();
    std::snprintf(layout, sizeof layout, "%g|%g|%g|%d|%d|%g|%u,%u,%u|", label.getFontSize(), box.width, box.height,
                  static_cast<int>(label.getHorizontalAlignment()), static_cast<int>(label.getVerticalAlignment()),
                  label.getBorderWidth(), colour.r, colour.g, colour.b);
    return layout + label.getFontName() + '|' + label.getString();
}
}  // namespace

void BorderLabel::purgeOutlines() {
    outlines().clear();
}

size_t BorderLabel::keptOutlines() {
    return outlines().size();
}

BorderLabel* BorderLabel::create(const std::string& text, const std::string& font, float size,
                                 const engine::Size& dimensions, engine::TextHAlignment hAlignment,
                                 engine::TextVAlignment vAlignment, float borderWidth,
                                 const engine::Color3B& borderColour) {
    return engine::createAutoreleased<BorderLabel>(text, font, size, dimensions, hAlignment, vAlignment, borderWidth,
                                                   borderColour);
}

bool BorderLabel::init(const std::string& text, const std::string& font, float size, const engine::Size& dimensions,
                       engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment, float borderWidth,
                       const engine::Color3B& borderColour) {
    m_borderWidth = borderWidth;
    m_borderColour = borderColour;
    if (!Label::init(text, font, size, dimensions, hAlignment, vAlignment)) return false;
    rebuildBorder();
    return true;
}

void BorderLabel::setString(const std::string& text) {
    const std::string before = getString();
    Label::setString(text);
    // A label whose last rebuild failed has m_bordered false, so setting the same text again
    // retries it.
    if (m_bordered && getString() == before) return;  // the same text: the same outline
    rebuildBorder();
}

void BorderLabel::rebuildBorder() {
    removeAllChildrenWithCleanup(true);
    m_bordered = false;
    if (!engine::Director::shared()->getRenderer()) return;
    const std::string key = outlineKey(*this);
    // If no target can be made around the kept texture, control falls through and the outline is
    // drawn afresh.
    if (engine::Texture2D* kept = outlines().find(key)) {
        if (engine::RenderTexture* border = engine::RenderTexture::createWithTarget(kept)) {
            addChild(border, -1);
            engine::Size box = boundingBox().size;
            border->setPosition(box.width / 2, box.height / 2);  // as ResourceMgr::addBorder places it
            m_bordered = true;
            return;
        }
    }
    engine::Sprite* picture = textPicture();
    if (!picture) {
        // Empty text needs no outline and counts as done; any other missing picture leaves the
        // flag false for a later retry.
        m_bordered = getString().empty();
        return;
    }
    if (engine::RenderTexture* border = ResourceMgr::addBorder(this, picture, m_borderWidth, m_borderColour)) {
        outlines().keep(key, border->getTexture());
        m_bordered = true;
    }
}

engine::Sprite* BorderLabel::textPicture() {
    engine::Size size = getContentSize();
    // Rounded up so that a fractional edge is not cut off: 40.2 by 18 becomes 41 by 18.
    int width = static_cast<int>(std::ceil(size.width)), height = static_cast<int>(std::ceil(size.height));
    if (width <= 0 || height <= 0 || !engine::Director::shared()->getRenderer()) return nullptr;
    engine::RenderTexture* target = engine::RenderTexture::create(width, height);
    if (!target) return nullptr;

    // Drawn in the label's own space, white and opaque, so that the outline takes the border colour alone.
    engine::Color3B savedColour = getColor();
    uint8_t savedOpacity = getOpacity();
    engine::AffineTransform savedTransform = m_worldTransform;
    setColor({255, 255, 255});
    setOpacity(255);
    m_worldTransform = engine::AffineTransform::identity();
    if (target->beginWithClear(0, 0, 0, 0)) {
        draw(engine::Director::shared()->getRenderer());
        target->end();
    }
    // Restored outside the condition, so the label gets its state back even when the target could
    // not begin.
    m_worldTransform = savedTransform;
    setOpacity(savedOpacity);
    setColor(savedColour);

    engine::Sprite* picture = engine::Sprite::createWithTexture(target->getTexture());
    if (!picture) return nullptr;
    picture->setFlipY(true);  // a render target's first row is its bottom
    picture->setAnchorPoint(getAnchorPoint());
    return picture;
}
