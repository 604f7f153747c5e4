#pragma once
#include <map>
#include <string>

#include "engine/base/Object.h"
#include "engine/io/SaxDelegate.h"

// Reads the game's key/value XML files: a root element holding "string" elements, each with a name attribute that
// is the key and the value as its text. Files are read through the engine's file utilities, so the data-directory
// overlay applies.
class HXmlParse : public engine::Object, public engine::SaxDelegate {
public:
    // An autoreleased parser holding the file's pairs, or null when the file cannot be read or is not well-formed.
    static HXmlParse* parserWithFile(const std::string& path);
    // Parses path into this parser's entries; true when the whole file is well-formed.
    bool initHXmlParse(const std::string& path);

    // The pairs in key order; of two elements with the same key the first one's value counts.
    const std::map<std::string, std::string>& entries() const { return m_entries; }

    // The last attribute's value becomes the key of the element.
    void startElement(const char* name, const char** attributes) override;
    void endElement(const char* name) override;
    // Text of a "string" element is stored under its key unless the key already has a value.
    void textHandler(const char* text, int length) override;

private:
    std::map<std::string, std::string> m_entries;
    std::string m_currentElement;
    std::string m_key;
};
