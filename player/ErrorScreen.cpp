/*
 * Collects script errors and shows one at a time as an overlay above the game. Errors reach report
 * through the ScriptErrors listener; it merges repeats by their exact text and either shows an
 * error, which rebuilds the overlay in layout, or just updates the counts. m_shown is the index of
 * the visible error in m_errors, and dismiss sets it to -1. Events go through handleEvent, whose
 * result says whether the game should be kept from seeing them.
 */
#include "player/ErrorScreen.h"

#include <SDL.h>

#include <algorithm>
#include <regex>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/script/ScriptErrors.h"

namespace {
constexpr size_t kMaxErrors = 100;
constexpr unsigned kQuietFrames = 30;  // an error seen within this many frames is still the same burst  // an error
                                       // whose text changes every frame must not grow without end
constexpr char kTextFont[] = "DejaVu Sans";
constexpr char kCodeFont[] = "DejaVu Sans Mono";
// Starts with the line break, so only a marker at the beginning of a line splits the message from
// its traceback.
constexpr char kTracebackMarker[] = "\nstack traceback:";

// For the screen: Lua indents traceback lines with tabs, which the text renderer has no stops for, and names
// chunks by their whole path, often cut to "...tail"; the file name says enough there (the clipboard and the log
// keep the whole text).
std::string forDisplay(const std::string& text) {
    // Takes everything up to the last slash, so "...src/scenes/Main.lua:12:" becomes
    // "Main.lua:12:". A name without a slash is left as it is.
    static const std::regex scriptPath(R"((?:\.\.\.)?[^\s<>'"]*/([^/\s<>'"]+\.lua))");
    std::string out = std::regex_replace(text, scriptPath, "$1");
    for (size_t at; (at = out.find('\t')) != std::string::npos;) out.replace(at, 1, "    ");
    return out;
}

std::string repeatText(int count) {
    return count > 1 ? "repeated " + std::to_string(count) + " times" : "";
}

std::string othersText(size_t others) {
    if (others == 0) return "";
    return "+ " + std::to_string(others) + (others == 1 ? " other error" : " other errors") + " in the log";
}

engine::Label* addLabel(engine::Node* parent, const std::string& text, const char* font, float size, float width,
                        const engine::Color3B& color) {
    engine::Label* label =
        engine::Label::create(text, font, size, engine::Size(width, 0), engine::TextHAlignment::Left);
    if (!label) return nullptr;
    // Anchored at the top left, so a label's position is its upper edge and the text grows
    // downwards.
    label->setAnchorPoint(engine::Point(0, 1));
    label->setColor(color);
    parent->addChild(label);
    return label;
}
}  // namespace

ErrorScreen::ErrorScreen() {
    engine::ScriptErrors::setListener([this](const std::string& message) { report(message); });
}

ErrorScreen::~ErrorScreen() {
    // The listener captures this, so it is removed before anything else is torn down.
    engine::ScriptErrors::setListener(nullptr);
    engine::Director* director = engine::Director::shared();
    // The overlay is cleared only if it is still this one; another node set since then is left in
    // place.
    if (m_root && director->getOverlayNode() == m_root) director->setOverlayNode(nullptr);
    // Pairs with the retain in layout.
    if (m_root) m_root->release();
}

void ErrorScreen::report(const std::string& message) {
    auto found = std::find_if(m_errors.begin(), m_errors.end(), [&](const Error& e) { return e.message == message; });
    const unsigned frame = engine::Director::shared()->getTotalFrames();
    if (found != m_errors.end()) {
        ++found->count;
        const int index = static_cast<int>(found - m_errors.begin());
        // dismissed and back after a quiet spell (the button tapped again): it is news again
        const bool returning = found->dismissed && frame - found->lastFrame > kQuietFrames;
        // Updated on every repeat, after the quiet spell was measured. An error raised in each
        // frame therefore never falls quiet and stays dismissed. Last seen at frame 100, it counts
        // as returning at frame 131 but not at 130.
        found->lastFrame = frame;
        if (index == m_shown) {
            updateCount();
        } else if (returning && !isShown()) {
            found->dismissed = false;
            show(index);
        }
        return;
    }
    if (m_errors.size() >= kMaxErrors) {
        // Dropped errors are only counted. Their text is not kept, so a repeat of one counts
        // again.
        ++m_dropped;
        updateCount();
        return;
    }
    // Added before show, which looks the error up by its index. If another error is on screen, the
    // new one only raises the count of others.
    m_errors.push_back({message, 1, false, frame});
    if (isShown()) {
        updateCount();
    } else {
        show(static_cast<int>(m_errors.size()) - 1);
    }
}

void ErrorScreen::dismiss() {
    // Marks the hidden errors too, so the rest of the same burst does not bring the screen back
    // one error after another.
    for (Error& error : m_errors) error.dismissed = true;
    m_shown = -1;
    if (m_root) m_root->setVisible(false);
}

void ErrorScreen::clear() {
    // Hides the screen first, so m_shown never points into the emptied list.
    dismiss();
    m_errors.clear();
    m_dropped = 0;
}

std::string ErrorScreen::text() const {
    if (!isShown()) return "";
    const Error& error = m_errors[m_shown];
    // The whole message with full paths, not the shortened form drawn on screen.
    std::string text = error.message;
    if (error.count > 1) text += "\n(" + repeatText(error.count) + ")";
    return text;
}

void ErrorScreen::refresh() {
    if (isShown()) layout();
}

void ErrorScreen::show(int index) {
    // Must be set before layout, which reads the error at this index.
    m_shown = index;
    layout();
}

// Rebuilt when another error shows: a title, the message, as much traceback as fits, and a line of keys.
void ErrorScreen::layout() {
    engine::Director* director = engine::Director::shared();
    if (!m_root) {
        m_root = engine::Node::create();
        // Held by this object so that the node outlives the times it is hidden or not the overlay.
        m_root->retain();
    }
    m_root->removeAllChildrenWithCleanup(true);
    m_root->setVisible(true);
    director->setOverlayNode(m_root);

    const engine::Size design = director->getWinSize();
    const engine::GLView* view = director->getOpenGLView() ? director->getOpenGLView() : engine::GLView::shared();
    // at least 13 pixels on screen however small the window is zoomed
    const float pixelsPerUnit = view->getScaleY() > 0 ? view->getScaleY() : 1;
    // Text size is in design units, so a smaller window needs a larger number: a scale of 1 gives
    // 13, raised to 19; 0.5 gives 26; 0.25 gives 52, cut to 40.
    const float size = std::clamp(13.0f / pixelsPerUnit, 19.0f, 40.0f);
    const float margin = size * 1.2f, width = design.width - 2 * margin;

    m_root->addChild(engine::LayerColor::create(engine::Color4B(28, 10, 16, 222), design.width, design.height));

    const std::string& full = m_errors[m_shown].message;
    const size_t split = full.find(kTracebackMarker);
    const std::string message = forDisplay(full.substr(0, split));
    // Skips the line break of the marker, so the traceback starts with its own heading.
    std::string traceback = split == std::string::npos ? "" : forDisplay(full.substr(split + 1));

    float y = design.height - margin;
    // Places blocks from the top down: y is the upper edge of the next one and sinks by each
    // block's height and gap.
    auto place = [&](engine::Node* node, float gap) {
        if (!node) return;
        node->setPosition(engine::Point(margin, y));
        y -= node->getContentSize().height + gap;
    };
    engine::Label* title = addLabel(m_root, "Script error", kTextFont, size * 1.4f, width, {255, 120, 120});
    if (title) {
        title->setPosition(engine::Point(margin, y));
        engine::Label* count =
            addLabel(m_root, repeatText(m_errors[m_shown].count), kTextFont, size * 0.9f, width / 2, {255, 200, 120});
        if (count) {
            count->setHorizontalAlignment(engine::TextHAlignment::Right);
            count->setAnchorPoint(engine::Point(1, 1));
            count->setPosition(engine::Point(design.width - margin, y - size * 0.3f));
        }
        m_countLabel = count;
        y -= title->getContentSize().height + size * 0.6f;
    }
    place(addLabel(m_root, message, kCodeFont, size, width, {255, 255, 255}), size);

    const float footerHeight = size * 2.2f;
    const float codeSize = size * 0.85f;
    const float lineHeight = codeSize * 1.25f;
    // How many traceback lines fit between y and the footer. With size 19 and y at 600 that is
    // (600 - 41.8 - 22.8) / 20.19, so 26 lines.
    const int fits = static_cast<int>((y - footerHeight - margin) / lineHeight);
    if (!traceback.empty() && fits > 0) {
        // wrapped lines take room too, so keep a little more than whole lines would suggest
        size_t end = 0;
        // Walks to the line break that ends the last fitting line. If the breaks run out first,
        // end is npos and the traceback stays whole.
        for (int line = 0; line < fits && end != std::string::npos; ++line) end = traceback.find('\n', end + 1);
        if (end != std::string::npos) traceback = traceback.substr(0, end) + "\n    ...";
        place(addLabel(m_root, traceback, kCodeFont, codeSize, width, {200, 200, 210}), size);
    }

    engine::Label* keys = addLabel(m_root, "C: copy     tap or Esc: dismiss     F6: reload", kTextFont, size * 0.8f,
                                   width, {170, 170, 180});
    // The anchor is the top edge, so adding the label's height puts its lower edge on the margin.
    if (keys) keys->setPosition(engine::Point(margin, margin + keys->getContentSize().height));
    m_othersLabel = addLabel(m_root, "", kTextFont, size * 0.8f, width, {255, 200, 120});
    if (m_othersLabel) m_othersLabel->setPosition(engine::Point(margin, margin + size * 2.4f));
    // Fills in the label for the other errors, which was created empty.
    updateCount();
}

void ErrorScreen::updateCount() {
    if (!isShown()) return;
    if (auto* count = dynamic_cast<engine::Label*>(m_countLabel)) {
        const std::string text = repeatText(m_errors[m_shown].count);
        if (count->getString() != text) count->setString(text);
    }
    if (auto* others = dynamic_cast<engine::Label*>(m_othersLabel)) {
        const std::string text = othersText(errorCount() - 1);
        // A repeating error raises its own count but often leaves this text the same, so the label
        // is touched only on a change.
        if (others->getString() != text) others->setString(text);
    }
}

bool ErrorScreen::handleEvent(const SDL_Event& event) {
    // The tap that dismissed the screen is not over until its button is released. Its moves and
    // release are kept from the game, which never saw the press. This comes before the isShown
    // check because the screen is already hidden by then.
    if (m_swallowingTouch && (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONUP)) {
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) m_swallowingTouch = false;
        return true;
    }
    if (!isShown()) return false;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        dismiss();
        m_swallowingTouch = true;
        return true;
    }
    if (event.type != SDL_KEYDOWN) return false;
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
            dismiss();
            return true;
        case SDLK_c:
            // SDL returns 0 on success. The screen stays open after copying.
            if (SDL_SetClipboardText(text().c_str()) == 0) {
                engine::log("tova-player: the error is on the clipboard");
            } else {
                engine::log("tova-player: cannot set the clipboard: %s", SDL_GetError());
            }
            return true;
        default:
            // Other keys still reach the game while the error is shown.
            return false;
    }
}
