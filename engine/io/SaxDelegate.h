#pragma once

namespace engine {

// What a SaxParser reports while it reads a document. Names and texts are UTF-8.
class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    // attributes: name, value, name, value, ..., null; in document order.
    virtual void startElement(const char* name, const char** attributes) = 0;
    virtual void endElement(const char* name) = 0;
    // One run of character data between two element events, whole (entities resolved, line breaks kept); not
    // zero-terminated.
    virtual void textHandler(const char* text, int length) = 0;
};

}  // namespace engine
