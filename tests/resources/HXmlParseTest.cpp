/*
 * Checks which entries the parser takes from an XML file and when it refuses the file. Each case
 * writes its text with put(), hands the resulting path to parserWithFile() and looks at the
 * returned pointer first, then at the map from entries(). Refusal shows as a null pointer, not as
 * an empty map, so callers have to test the pointer before using it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "DataFolder.h"
#include "engine/base/AutoreleasePool.h"
#include "resources/HXmlParse.h"

namespace {

class HXmlParseTest : public DataFolder {
protected:
    void TearDown() override {
        // The cases never delete the parsers they get, so the shared pool is drained after each
        // one and nothing autoreleased carries over into the next.
        engine::AutoreleasePool::shared().drain();
        DataFolder::TearDown();
    }
};

TEST_F(HXmlParseTest, ReadsTheKeyValueShape) {
    // The loose root text and the <other> element are there to be ignored: the expected map holds
    // five entries, and neither of them adds a sixth.
    const std::string file = put("prompt.xml",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<resources>root text\n"
                                 "  <string name=\"network_error\">网络错误</string>\n"
                                 "  <string name=\"twice\">first</string>\n"
                                 "  <string name=\"twice\">second</string>\n"
                                 "  <string id=\"ignored\" name=\"second_attribute\">by name</string>\n"
                                 "  <string name=\"entity\">Tom &amp; Jerry &lt;3</string>\n"
                                 "  <other name=\"not_a_string\">x</other>\n"
                                 "  <string name=\"multi\">line one\nline two</string>\n"
                                 "</resources>\n");
    HXmlParse* parser = HXmlParse::parserWithFile(file);
    ASSERT_NE(parser, nullptr);
    const std::map<std::string, std::string> expected = {
        {"network_error", "网络错误"},   {"twice", "first"},  // the first value wins
        {"second_attribute", "by name"},                      // the last attribute is the key
        {"entity", "Tom & Jerry <3"},                         // text around entities arrives whole
        {"multi", "line one\nline two"},
    };
    EXPECT_EQ(parser->entries(), expected);
}

TEST_F(HXmlParseTest, UnreadableOrMalformedFilesGiveNull) {
    // Each text breaks differently: a root that is never closed, a closing tag of another name, an
    // entity that is not defined, and no root element at all.
    const std::pair<const char*, const char*> cases[] = {
        {"unclosed.xml", "<resources><string name=\"a\">b</string>"},
        {"mismatched.xml", "<resources><string name=\"a\">b</strong></resources>"},
        {"bad_entity.xml", "<resources><string name=\"a\">&nope;</string></resources>"},
        {"empty.xml", ""},
    };
    for (const auto& [name, content] : cases) EXPECT_EQ(HXmlParse::parserWithFile(put(name, content)), nullptr) << name;
    EXPECT_EQ(HXmlParse::parserWithFile(path("missing.xml")), nullptr);
}

}  // namespace
