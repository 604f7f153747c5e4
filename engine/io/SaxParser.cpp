#include "engine/io/SaxParser.h"

#include <expat.h>

#include <strings.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/io/FileUtils.h"
#include "engine/io/SaxDelegate.h"

namespace engine {

namespace {
// expat splits one run of text at line breaks, entities and buffer ends; the delegate gets each run whole, so a
// value such as "a &amp; b" arrives as one chunk.
struct Context {
    SaxDelegate* delegate;
    std::string text;

    void flushText() {
        size_t offset = 0;
        while (offset < text.size()) {
            int piece = static_cast<int>(std::min<size_t>(text.size() - offset, INT_MAX));
            delegate->textHandler(text.data() + offset, piece);
            offset += piece;
        }
        text.clear();
    }
};

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    auto* context = static_cast<Context*>(user);
    context->flushText();
    context->delegate->startElement(name, attributes);
}
void XMLCALL onEnd(void* user, const XML_Char* name) {
    auto* context = static_cast<Context*>(user);
    context->flushText();
    context->delegate->endElement(name);
}
void XMLCALL onText(void* user, const XML_Char* text, int length) {
    static_cast<Context*>(user)->text.append(text, length);
}

struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
}  // namespace

bool SaxParser::init(const char* encoding) {
    std::string name = encoding ? encoding : "UTF-8";
    // expat knows these natively; anything else would fail at the first byte
    for (const char* known : {"UTF-8", "UTF-16", "ISO-8859-1", "US-ASCII"}) {
        if (strcasecmp(name.c_str(), known) == 0) {
            m_encoding = known;
            return true;
        }
    }
    return false;
}

bool SaxParser::parse(const char* data, size_t length) {
    m_error.clear();
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(m_encoding.c_str()));
    if (!parser) {
        m_error = "out of memory";
        return false;
    }
    Context context{m_delegate, {}};
    if (m_delegate) {
        XML_SetUserData(parser.get(), &context);
        XML_SetElementHandler(parser.get(), onStart, onEnd);
        XML_SetCharacterDataHandler(parser.get(), onText);
    }
    if (!data) length = 0;
    // XML_Parse takes an int length, so a huge buffer goes in pieces
    do {
        int piece = length > INT_MAX ? INT_MAX : static_cast<int>(length);
        bool last = static_cast<size_t>(piece) == length;
        if (XML_Parse(parser.get(), data, piece, last) != XML_STATUS_OK) {
            m_error = std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                      std::to_string(XML_GetCurrentLineNumber(parser.get()));
            return false;
        }
        data += piece;
        length -= piece;
    } while (length > 0);
    return true;
}

bool SaxParser::parseFile(const std::string& path) {
    auto data = FileUtils::shared().getFileData(path, "rb");
    if (!data) {
        m_error = "cannot read " + path;
        return false;
    }
    return parse(data->data(), data->size());
}

}  // namespace engine
