#pragma once
#include <functional>
#include <string>

#include "engine/scene/Label.h"

namespace engine {

// A one-line text field: a label showing a placeholder (in its own colour) while empty. While attached to the
// keyboard it receives typed text (the platform feeds attached()); a typed newline closes the keyboard.
class TextInput : public Label {
public:
    static TextInput* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    static TextInput* create(const std::string& placeholder, const std::string& fontName, float fontSize,
                             const Size& dimensions, TextHAlignment hAlignment);
    ~TextInput() override;
    bool init(const std::string& placeholder, const std::string& fontName, float fontSize, const Size& dimensions,
              TextHAlignment hAlignment);

    void setString(const std::string& text) override;
    void setPlaceHolder(const std::string& placeholder);
    const std::string& getPlaceHolder() const { return m_placeholder; }
    void setColorSpaceHolder(const Color3B& color);
    const Color3B& getColorSpaceHolder() const { return m_placeholderColor; }
    bool isShowingPlaceHolder() const { return m_text.empty(); }
    // Characters (code points), not bytes.
    size_t getCharCount() const;

    // Opens the keyboard for this field (closing it for any other); false when the field is not running.
    bool attachWithIME();
    bool detachWithIME();
    bool isAttachedWithIME() const { return attached() == this; }
    // The field the keyboard types into, or null.
    static TextInput* attached();

    // Typed text (UTF-8) and the delete key.
    void insertText(const std::string& text);
    void deleteBackward();

    // Called after every change of the text by typing.
    void setTextChangedHandler(std::function<void(TextInput*)> handler) { m_changed = std::move(handler); }

    void onExit() override;

protected:
    const std::string& displayedText() const override { return m_text.empty() ? m_placeholder : m_text; }
    Color3B displayedColor() const override { return m_text.empty() ? m_placeholderColor : m_color; }

private:
    std::string m_placeholder;
    Color3B m_placeholderColor{127, 127, 127};
    std::function<void(TextInput*)> m_changed;
};

}  // namespace engine
