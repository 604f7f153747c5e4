/*
 * Collects key/value pairs from an XML file through parser events: initHXmlParse feeds the whole
 * file to the engine's parser with this object as delegate. startElement must note the element and
 * key before textHandler can store the text.
 */
#include "resources/HXmlParse.h"

#include <optional>

#include "engine/io/FileUtils.h"
#include "engine/io/SaxParser.h"

HXmlParse* HXmlParse::parserWithFile(const std::string& path) {
    auto* parser = new HXmlParse();
    if (!parser->initHXmlParse(path)) {
        parser->release();
        return nullptr;
    }
    parser->autorelease();
    return parser;
}

bool HXmlParse::initHXmlParse(const std::string& path) {
    engine::SaxParser parser;
    if (!parser.init("UTF-8")) return false;
    parser.setDelegator(this);
    std::optional<std::string> data = engine::FileUtils::shared().getFileData(path, "rb");
    if (!data) return false;
    return parser.parse(data->data(), data->size());
}

void HXmlParse::startElement(const char* name, const char** attributes) {
    m_currentElement = name;
    // Names and values alternate up to a null, hence the step of two.
    for (int i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2) m_key = attributes[i + 1];
}

void HXmlParse::endElement(const char* name) {
    // With the name cleared, line breaks between two "string" elements are not stored.
    if (m_currentElement == name) m_currentElement.clear();
}

void HXmlParse::textHandler(const char* text, int length) {
    if (m_currentElement != "string") return;
    m_entries.emplace(m_key, std::string(text, static_cast<std::size_t>(length)));  // keeps an existing key's value
}
