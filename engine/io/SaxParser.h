#pragma once
#include <cstddef>
#include <string>

namespace engine {

class SaxDelegate;

// Streams an XML document to a delegate (expat underneath). A malformed document stops the parse and makes it
// report failure; the delegate may have seen the events before the fault.
class SaxParser {
public:
    SaxParser() = default;
    SaxParser(const SaxParser&) = delete;
    SaxParser& operator=(const SaxParser&) = delete;

    // The document's encoding; "UTF-8" is the one the game's files use. False for an encoding expat lacks.
    bool init(const char* encoding);
    void setDelegator(SaxDelegate* delegate) { m_delegate = delegate; }

    // True when the whole buffer is a well-formed document.
    bool parse(const char* data, size_t length);
    // Reads path through FileUtils (so the host's overlay applies); false when it cannot be read or is malformed.
    bool parseFile(const std::string& path);

    // expat's description of the last failure, with its line; empty after a success.
    const std::string& errorText() const { return m_error; }

private:
    std::string m_encoding = "UTF-8";
    SaxDelegate* m_delegate = nullptr;
    std::string m_error;
};

}  // namespace engine
