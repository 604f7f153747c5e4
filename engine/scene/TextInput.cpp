/*
 * Edits a label's text from keyboard input and tracks which single field receives it. Typing and
 * deleting both go through setString, which refreshes the text and, when needed, the colour, and
 * then call the change handler. g_attached is shared by all fields and changes together with the
 * keyboard state in attachWithIME and detachWithIME.
 */
#include "engine/scene/TextInput.h"

#include "engine/core/GLView.h"

namespace engine {

namespace {
// Not an owning pointer: onExit and the destructor clear it, so it does not outlive its field.
TextInput* g_attached = nullptr;
}

TextInput* TextInput::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return create(placeholder, fontName, fontSize, Size(), TextHAlignment::Center);
}

TextInput* TextInput::create(const std::string& placeholder, const std::string& fontName, float fontSize,
                             const Size& dimensions, TextHAlignment hAlignment) {
    return createAutoreleased<TextInput>(placeholder, fontName, fontSize, dimensions, hAlignment);
}

TextInput::~TextInput() {
    if (g_attached == this) detachWithIME();
}

bool TextInput::init(const std::string& placeholder, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment) {
    m_placeholder = boundedText(placeholder);
    if (!Label::init("", fontName, fontSize, dimensions, hAlignment, TextVAlignment::Center)) return false;
    updateQuadColor();
    return true;
}

void TextInput::setString(const std::string& text) {
    bool wasEmpty = m_text.empty();
    m_text = boundedText(text);
    updateText();
    // The colour depends only on whether the text is empty, so it is rebuilt just when that flips.
    if (wasEmpty != m_text.empty()) updateQuadColor();
}

void TextInput::setPlaceHolder(const std::string& placeholder) {
    m_placeholder = boundedText(placeholder);
    if (m_text.empty()) updateText();
}

void TextInput::setColorSpaceHolder(const Color3B& color) {
    m_placeholderColor = color;
    updateQuadColor();
}

size_t TextInput::getCharCount() const {
    size_t count = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): C3 A9 is one character.
    for (unsigned char c : m_text)
        if ((c & 0xc0) != 0x80) ++count;
    return count;
}

TextInput* TextInput::attached() {
    return g_attached;
}

bool TextInput::attachWithIME() {
    if (!isRunning()) return false;
    // Must run before g_attached is reassigned, because detachWithIME does nothing for a field
    // that is no longer the attached one.
    if (g_attached && g_attached != this) g_attached->detachWithIME();
    g_attached = this;
    GLView::shared()->setIMEKeyboardState(true);
    return true;
}

bool TextInput::detachWithIME() {
    if (g_attached != this) return false;
    g_attached = nullptr;
    GLView::shared()->setIMEKeyboardState(false);
    return true;
}

void TextInput::insertText(const std::string& text) {
    // Text after the first newline is dropped: "ab\ncd" appends "ab" and then detaches. Without a
    // newline, npos makes substr take everything.
    size_t newline = text.find('\n');
    std::string typed = text.substr(0, newline);
    if (!typed.empty()) {
        setString(m_text + typed);
        if (m_changed) m_changed(this);
    }
    if (newline != std::string::npos) detachWithIME();
}

void TextInput::deleteBackward() {
    if (m_text.empty()) return;
    // Steps back over continuation bytes to the lead byte: for 61 C3 A9 cut goes from 2 to 1,
    // leaving 61.
    size_t cut = m_text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(m_text[cut]) & 0xc0) == 0x80) --cut;  // whole UTF-8 sequence
    setString(m_text.substr(0, cut));
    if (m_changed) m_changed(this);
}

void TextInput::onExit() {
    detachWithIME();
    Label::onExit();
}

}  // namespace engine
