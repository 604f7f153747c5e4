#include <gtest/gtest.h>

#include <set>

#include "NullRenderFixture.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/TextInput.h"

using namespace engine;

namespace {
// Records what the engine asks of the keyboard.
class KeyboardView : public GLView {
public:
    void setIMEKeyboardState(bool open) override { keyboardOpen = open; }
    bool keyboardOpen = false;
};
}  // namespace

class TextLayoutTest : public NullRenderTest {
protected:
    TextLayoutTest() : NullRenderTest("text") {}
    void SetUp() override {
        NullRenderTest::SetUp();
        std::filesystem::create_directories(assets / "fonts");
        // copy_file throws if the target already exists or the source is absent, so each test
        // needs an assets directory without this font and a machine that has DejaVu Sans.
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", assets / "fonts/Packaged.ttf");
        // Purged once the font is in place, so that the test starts with an emptied TextRenderer
        // and "Packaged" can already be found.
        TextRenderer::purge();
    }
    void TearDown() override {
        NullRenderTest::TearDown();
        GLView::setShared(nullptr);
        TextRenderer::purge();
    }
};

TEST_F(TextLayoutTest, FontNamesResolveToAssetsThenSystemThenTheFallbackFonts) {
    const std::string latin = TextRenderer::latinFontPath(), cjk = TextRenderer::defaultFontPath();
    // own is the font the name itself resolves to, empty when neither the assets nor the system
    // have it. chain is the order in which fonts are tried: own first if there is one, then the
    // Latin font, then the CJK one. "DejaVu Sans" is itself the Latin font, so it is listed once
    // and its chain has two entries, not three.
    struct Case {
        const char* name;
        std::string own;
        std::vector<std::string> chain;
    } cases[] = {
        {"Packaged", "assets:fonts/Packaged.ttf", {"assets:fonts/Packaged.ttf", latin, cjk}},
        {"DejaVu Sans", latin, {latin, cjk}},
        {"No Such Family", "", {latin, cjk}},
        {"", "", {latin, cjk}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextRenderer::resolveFont(c.name), c.own) << c.name;
        EXPECT_EQ(TextRenderer::fallbackSources(c.name), c.chain) << c.name;
    }
}

// A glyph is known by where its picture sits in the atlas: characters no font has all show the same box.
TEST_F(TextLayoutTest, EachCharacterComesFromTheFirstFontThatHasItAndTheRestShowOneBox) {
    // Returns the number of quads and the number of different top-left texture corners among them.
    // Characters that share a picture lower only the second count: "11:30" gives 5 quads but 4
    // pictures.
    auto pictures = [](const std::string& text, const std::string& font) {
        TextBlock block;
        EXPECT_TRUE(TextRenderer::layout(text, font, 24, Size(), TextHAlignment::Left, TextVAlignment::Top, block));
        std::set<std::pair<float, float>> distinct;
        for (const Quad& q : block.quads) distinct.insert({q.tl.u, q.tl.v});
        return std::make_pair(block.quads.size(), distinct.size());
    };
    // mixed lines in the default font, a family the machine lacks, the Latin font and a packaged Latin font
    for (const char* font : {"", "Arial", "DejaVu Sans", "Packaged"}) {
        EXPECT_EQ(pictures("得分1234", font), std::make_pair(size_t(6), size_t(6))) << font;
        EXPECT_EQ(pictures("第5关¥6", font), std::make_pair(size_t(5), size_t(5))) << font;
        EXPECT_EQ(pictures("11:30", font), std::make_pair(size_t(5), size_t(4))) << font;  // one picture for both 1s
    }
    // Three private-use characters, the last outside the 16-bit range, still take one quad each
    // but all point at the same box. Between two letters, as in the next check, the box is simply
    // a third picture.
    EXPECT_EQ(pictures("\uE000\uE001\U000F0000", ""), std::make_pair(size_t(3), size_t(1)));
    EXPECT_EQ(pictures("a\uE000b", "Packaged"), std::make_pair(size_t(3), size_t(3)));
}

TEST_F(TextLayoutTest, LabelsOfOneAtlasPageAreOneDrawCallAndNewTextAddsNoPicturesTwice) {
    const char* texts[] = {"得分 1234", "第5关", "¥6", "12:30"};
    for (int i = 0; i < 200; ++i) {
        // i % 4 picks the text and i / 4 % 2 switches the font after every four labels, so labels
        // 0 to 7 already cover all eight pairs and the rest repeat them.
        Label* label = Label::create(texts[i % 4], i / 4 % 2 ? "" : "Packaged", 20);  // both fonts see every text
        // Ten labels to a row, 60 apart, with rows 40 apart: label 57 goes to (420, 200).
        label->setPosition(i % 10 * 60, i / 10 * 40);
        scene->addChild(label);
    }
    director()->advance(1.0 / 60);
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
    ASSERT_EQ(GlyphAtlas::shared().pageCount(), 1u);
    Texture2D* page = GlyphAtlas::shared().page(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPixels().size(), size_t(GlyphAtlas::kPageSize) * GlyphAtlas::kPageSize);  // coverage only
    int first = 0, rows = 0;
    // Taking the changed rows also clears them. Without this first call the rows from the initial
    // drawing would still be pending and the check after setString would fail.
    page->takeChangedRows(first, rows);
    // The new text uses only characters of "得分 1234", which labels 0 and 4 have laid out in both
    // fonts at the same size, so no glyph has to be drawn.
    for (Node* child : scene->getChildren()) static_cast<Label*>(child)->setString("4321 分得");
    EXPECT_FALSE(page->takeChangedRows(first, rows));  // every glyph was drawn into the atlas already
    director()->advance(1.0 / 60);
    EXPECT_EQ(renderer.getDrawCalls(), 1u);
}

TEST_F(TextLayoutTest, ContentSizeGrowsWithTextAndSetStringRendersAgain) {
    for (const char* font : {"Packaged", "No Such Family"}) {
        Label* label = Label::create("a", font, 24);
        ASSERT_NE(label, nullptr);
        Size one = label->getContentSize();
        EXPECT_GT(one.width, 0) << font;
        EXPECT_GT(one.height, 20) << font;
        label->setString("a longer line");
        EXPECT_GT(label->getContentSize().width, one.width) << font;
        // The height comes from the number of lines, not from the letters: "a" and a line with a
        // descending g are equally high, and "a\nb" is exactly twice that. Empty text has no line
        // at all and measures 0 × 0.
        EXPECT_EQ(label->getContentSize().height, one.height) << font;
        label->setString("a\nb");
        EXPECT_EQ(label->getContentSize().height, 2 * one.height) << font;
        label->setString("");
        EXPECT_EQ(label->getContentSize(), Size(0, 0)) << font;
    }
    Label* chinese = Label::create("中文", "", 24);
    Label* longer = Label::create("中文字体渲染", "", 24);
    EXPECT_GT(chinese->getContentSize().width, 30);
    // Six characters against two should be about three times as wide; asking for more than twice
    // leaves room for differences between glyphs.
    EXPECT_GT(longer->getContentSize().width, chinese->getContentSize().width * 2);
}

// The three texts need different breaks: at spaces, between Chinese characters that have no
// spaces, and inside a word too long for one line.
TEST_F(TextLayoutTest, TextWrapsAtTheGivenWidth) {
    struct Case {
        const char* text;
        const char* font;
    } cases[] = {
        {"the quick brown fox jumps over the lazy dog", "Packaged"},
        {"一二三四五六七八九十一二三四五六七八九十", ""},
        {"averyveryverylongwordwithoutanyspaceatall", "Packaged"},
    };
    for (const Case& c : cases) {
        Label* single = Label::create(c.text, c.font, 24);
        // A height of 0 leaves the height to the text, while the width stays the given 120 even if
        // no line fills it.
        Label* wrapped = Label::create(c.text, c.font, 24, Size(120, 0), TextHAlignment::Left);
        // The unwrapped text must be wider than 120, or the wrapping checks below would prove
        // nothing. Its height also serves as the height of one line.
        EXPECT_GT(single->getContentSize().width, 120) << c.text;
        EXPECT_EQ(wrapped->getContentSize().width, 120) << c.text;
        EXPECT_GT(wrapped->getLineCount(), 1u) << c.text;
        EXPECT_EQ(wrapped->getContentSize().height, wrapped->getLineCount() * single->getContentSize().height)
            << c.text;
    }
    Label* boxed = Label::create("hello", "Packaged", 24, Size(300, 90), TextHAlignment::Right, TextVAlignment::Bottom);
    // With both dimensions given the box alone sets the size, whatever the text and its alignment.
    EXPECT_EQ(boxed->getContentSize(), Size(300, 90));
}

// A closing mark goes with the character before it: where it would start a line, that character moves down with
// it, so nine characters in lines of four break 4 + 3 + 2, never 4 + 4 + a lone mark.
TEST_F(TextLayoutTest, ClosingPunctuationNeverStartsALine) {
    const float cell = Label::create("一", "", 24)->getContentSize().width;
    ASSERT_GT(cell, 0);
    const Size fourWide(4 * cell + cell / 4, 0);
    struct Case {
        const char* text;
        unsigned lines;
    } cases[] = {
        // in the last the mark fits where it is
        {"一二三四五六七八。", 3}, {"一二三四五六七八，", 3}, {"一二三四五六七八！」", 3},
        {"一二三四五六七八!", 3},  {"一二三四五六七。", 2},
    };
    for (const Case& c : cases) {
        TextBlock block;
        ASSERT_TRUE(TextRenderer::layout(c.text, "", 24, fourWide, TextHAlignment::Left, TextVAlignment::Top, block));
        EXPECT_EQ(block.lines, c.lines) << c.text;
        // The bottom line holds the mark and the character before it.
        ASSERT_GT(block.lines, 0u);
        const float lineHeight = static_cast<float>(block.height) / static_cast<float>(block.lines);
        size_t onLast = 0;
        for (const Quad& quad : block.quads)
            if ((quad.bl.y + quad.tl.y) / 2 < lineHeight) ++onLast;
        EXPECT_GE(onLast, 2u) << c.text;
    }
}

TEST_F(TextLayoutTest, TextInputShowsPlaceholderAndEditsWholeCharacters) {
    KeyboardView view;
    view.setFrameSize(640, 960);
    view.setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    GLView::setShared(&view);
    TextInput* input = TextInput::create("type here", "Packaged", 24);
    Size placeholder = input->getContentSize();
    EXPECT_TRUE(input->isShowingPlaceHolder());
    EXPECT_GT(placeholder.width, 0);
    EXPECT_FALSE(input->attachWithIME());  // not on stage yet
    scene->addChild(input);
    int changes = 0;
    input->setTextChangedHandler([&](TextInput*) { ++changes; });
    ASSERT_TRUE(input->attachWithIME());
    EXPECT_TRUE(view.keyboardOpen);
    EXPECT_EQ(TextInput::attached(), input);

    input->insertText("ab中");
    EXPECT_EQ(input->getString(), "ab中");
    // Characters are counted, not bytes: "ab中" is five bytes in UTF-8 but three characters, and
    // one deleteBackward removes all three bytes of the last one.
    EXPECT_EQ(input->getCharCount(), 3u);
    EXPECT_FALSE(input->isShowingPlaceHolder());
    input->deleteBackward();
    EXPECT_EQ(input->getString(), "ab");
    input->deleteBackward();
    input->deleteBackward();
    input->deleteBackward();  // nothing left: no change
    // One insertText is one change however many characters it brings: one insertion and three
    // deletions that removed something make 4.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(input->isShowingPlaceHolder());
    EXPECT_EQ(input->getContentSize(), placeholder);

    input->insertText("x\n");
    // The newline ends the input instead of joining the text: "x" stays, the keyboard closes and
    // the field is detached.
    EXPECT_EQ(input->getString(), "x");
    EXPECT_FALSE(view.keyboardOpen);
    EXPECT_EQ(TextInput::attached(), nullptr);

    input->attachWithIME();
    input->removeFromParent();  // leaving the stage closes the keyboard
    EXPECT_FALSE(view.keyboardOpen);
    EXPECT_EQ(TextInput::attached(), nullptr);
}

// Sizes from scripts or data are held to what a phone draws (200,000 characters or a 100,000-unit box ran the
// player out of memory); each change is logged once, naming the label by its text.
TEST_F(TextLayoutTest, OversizedTextFontAndDimensionsAreBroughtInRange) {
    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous sink is put back at the end of the test.
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    std::string huge;
    while (huge.size() < 200000) huge += "中文";  // three bytes a character: the cut must not split one
    Label* label = Label::create(huge, "", 20000, Size(100000, 100000), TextHAlignment::Left);
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->getString().size(), Label::kMaxTextBytes);
    EXPECT_EQ(label->getString().size() % 3, 0u);
    EXPECT_EQ(label->getFontSize(), Label::kMaxFontSize);
    EXPECT_EQ(label->getDimensions(), Size(Label::kMaxDimension, Label::kMaxDimension));
    // One line each for the text, the font size and the dimensions; the box is too large both ways
    // but counts as one change.
    EXPECT_EQ(lines.size(), 3u);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("Label \"中文中文", 0), 0u) << line;

    lines.clear();
    label->setString("ok");
    label->setFontSize(-4);
    // A negative size is replaced by 12. The new text and the 200 × 50 box are within range and
    // log nothing.
    EXPECT_EQ(label->getFontSize(), 12);
    label->setDimensions(Size(200, 50));
    EXPECT_EQ(label->getDimensions(), Size(200, 50));
    EXPECT_EQ(lines.size(), 1u);  // only the font size

    // without a width a long line still makes no texture larger than a phone holds: it wraps there
    Label* wide = Label::create(std::string(20000, 'W'), "", 20000);
    EXPECT_LE(wide->getContentSize().width, Label::kMaxDimension);
    EXPECT_LE(wide->getContentSize().height, Label::kMaxDimension);
    EXPECT_GT(wide->getLineCount(), 1u);
    setLogSink(previous);
}
