/*
 * Feeds documents to the SAX parser and checks the callbacks it makes, or that it reports failure.
 * A delegate turns the callbacks into lines of text, so a whole document can be compared as one
 * list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/SaxDelegate.h"
#include "engine/io/SaxParser.h"

using namespace engine;

namespace {
// Writes the events as one line each; text chunks are joined until the next element event.
struct EventLog : SaxDelegate {
    std::vector<std::string> events;
    std::string text;
    // Counts the raw callbacks, since the joined text alone would not show whether a run of text
    // arrived in one piece.
    int chunks = 0;
    // Runs before each element event, which puts the text ahead of the tag that ends it. Empty
    // text adds no line, so adjacent tags leave no trace between them.
    void flushText() {
        if (!text.empty()) events.push_back("text " + text);
        text.clear();
    }
    void startElement(const char* name, const char** attributes) override {
        flushText();
        std::string line = std::string("start ") + name;
        // Names and values alternate and a null pointer ends the array, hence the step of two. For
        // name="k1" lang="zh" the loop reads indexes 0 and 2 and stops at 4.
        for (int i = 0; attributes && attributes[i]; i += 2)
            line += std::string(" ") + attributes[i] + "=" + attributes[i + 1];
        events.push_back(line);
    }
    void endElement(const char* name) override {
        flushText();
        events.push_back(std::string("end ") + name);
    }
    void textHandler(const char* chunk, int length) override {
        ++chunks;
        text.append(chunk, length);
    }
};
}  // namespace

TEST(SaxParser, ReportsElementsAttributesInOrderAndText) {
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<resources><string name=\"k1\" lang=\"zh\">\xe4\xbd\xa0\xe5\xa5\xbd</string>"
        "<string z=\"1\" a=\"2\">a &amp; b\nc</string><empty/></resources>";
    SaxParser parser;
    ASSERT_TRUE(parser.init("UTF-8"));
    EventLog log;
    parser.setDelegator(&log);
    ASSERT_TRUE(parser.parse(document.data(), document.size())) << parser.errorText();
    // Text is written out only by a following element event, so this would reveal any left after
    // the last tag.
    log.flushText();
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "start resources",
                              "start string name=k1 lang=zh",
                              "text \xe4\xbd\xa0\xe5\xa5\xbd",
                              "end string",
                              "start string z=1 a=2",
                              "text a & b\nc",
                              "end string",
                              "start empty",
                              "end empty",
                              "end resources",
                          }));
    EXPECT_EQ(log.chunks, 2);  // each text whole, though expat splits it at the entity and the line break
}

TEST(SaxParser, MalformedDocumentsFailWithoutCrashing) {
    // Among the inputs are an empty document, unclosed and crossed tags, an undefined entity and a
    // second root. The one with a zero byte is given its length, 3 + 1 + 4 = 8, or it would be cut
    // to "<a>" and repeat an earlier case.
    const std::string broken[] = {
        "",
        "<a>",
        "<a><b></a></b>",
        "<a x=\"1></a>",
        "<a>&undefined;</a>",
        "<a></a><b></b>",
        "not xml at all",
        std::string("<a>\0</a>", 8),
        "<a>\xff\xfe</a>",
    };
    for (const auto& document : broken) {
        // A new parser for each input, so no error text carries over from the one before.
        SaxParser parser;
        EventLog log;
        parser.setDelegator(&log);
        EXPECT_FALSE(parser.parse(document.data(), document.size())) << document;
        EXPECT_FALSE(parser.errorText().empty());
    }
    SaxParser parser;
    EXPECT_FALSE(parser.parse(nullptr, 10));
    EXPECT_FALSE(parser.parseFile("/no/such/file.xml"));
    EXPECT_FALSE(parser.init("EBCDIC-XYZ"));
}
