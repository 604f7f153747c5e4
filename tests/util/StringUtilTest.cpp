/*
 * Fixes the exact results of the string helpers at their edges: empty text, empty or overlapping
 * delimiters, null pointers, over-long output and bytes outside ASCII. The helpers are independent
 * of each other, and so are the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/StringUtil.h"

namespace {

struct SplitCase {
    std::string text;
    std::string delimiter;
    std::vector<std::string> pieces;
};

TEST(StringUtilSplit, PiecesBetweenDelimiters) {
    const SplitCase cases[] = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"abc", ",", {"abc"}},
        {"a::b:c", "::", {"a", "b:c"}},
        {":::", "::", {"", ":"}},  // the search resumes after a whole occurrence
        {"a,b", "", {"a,b"}},
    };
    // There is one piece more than there are delimiters found, so empty text gives one empty
    // piece. An empty delimiter matches nowhere and leaves the text whole.
    for (const SplitCase& c : cases)
        EXPECT_EQ(StringUtil::split(c.text, c.delimiter), c.pieces)
            << '"' << c.text << "\" at \"" << c.delimiter << '"';
}

TEST(StringUtilTrim, OnlySpacesAndLineBreaksGo) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a b \r\n", "a b"}, {" \r\n \n", ""}, {"", ""}, {"\tx ", "\tx"}, {"x\t\n", "x\t"}, {"\r\nx y\r\n", "x y"},
    };
    // A tab is not trimmed and also shields what lies inside it: "x\t\n" loses the line break but
    // keeps the tab.
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(StringUtil::trim(text), trimmed) << '"' << text << '"';
}

TEST(StringUtilFormat, CutsAt8095Characters) {
    EXPECT_EQ(StringUtil::format("%s-%d", "lv", 12), "lv-12");
    const std::string exact(8095, 'x');
    EXPECT_EQ(StringUtil::format("%s", exact.c_str()), exact);
    // 8200 characters in all: the cut keeps the 8000 a's and the first 95 b's, without an error.
    const std::string longer = std::string(8000, 'a') + std::string(200, 'b');
    EXPECT_EQ(StringUtil::format("%s", longer.c_str()), longer.substr(0, 8095));
    EXPECT_EQ(StringUtil::format(nullptr), "");
}

TEST(StringUtilConnect, WritesEveryArgumentInOrder) {
    const char array[] = "lv";
    const char* plain = "_";
    // The tail "-30" is -3 followed by 0, since nothing is put between arguments.
    EXPECT_EQ(StringUtil::connect(array, plain, std::string("x"), 12, -3, 0L), "lv_x12-30");
    EXPECT_EQ(StringUtil::connect(), "");
    // A null string adds nothing and does not swallow what follows it.
    const char* none = nullptr;
    EXPECT_EQ(StringUtil::connect("a", none, "b", 7), "ab7");
}

TEST(StringUtilCase, UpperCasesAsciiLettersOnly) {
    EXPECT_EQ(StringUtil::toupper("and_00:1a:ff"), "AND_00:1A:FF");
    EXPECT_EQ(StringUtil::toupper("\xc3\xa9z"), "\xc3\xa9Z");  // UTF-8 bytes pass through
    EXPECT_EQ(StringUtil::toString(-42), "-42");
    EXPECT_EQ(StringUtil::toString(1234567890123LL), "1234567890123");
}

}  // namespace
