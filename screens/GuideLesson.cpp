/*
 * Holds the tutorial scripts as data: for each taught level, an opening picture and a table of
 * numbered steps. Small helper functions build the points, rectangles, operations and touch rules,
 * so that a row reads almost like a sentence. GuideLayer fetches a lesson with findGuideLesson(),
 * looks up rows by number through step(), and carries out their operations in the order written.
 * Nothing here knows the screen; positions keep a mark for the offset that GuideLayer applies
 * later.
 */
#include "screens/GuideLesson.h"

#include <map>

namespace {
// The words the tables are written in. "y - o" lowers a y by the board offset, "y - o2" by the arrow offset;
// panel(dx, dy) is the panel's position moved by that much.
struct Offset {
    GuideShift shift;
};
// These carry no amount, only which shift is meant. They exist so that the operator below can be
// written with a plain number on its left.
constexpr Offset o{GuideShift::Board}, o2{GuideShift::Arrow};
// Nothing is subtracted yet: 901 - o keeps the value 901 together with the Board shift. It ends up
// as 901 on a screen 1136 high and as 817 elsewhere.
GuideY operator-(float y, Offset offset) {
    return {y, offset.shift};
}
// An empty type whose only job is to pick the second show() overload.
struct WithArrow {};
constexpr WithArrow arrow;

GuidePoint at(float x, GuideY y) {
    return {false, x, y};
}
// Without arguments it means the spot the panel last went to, so show(panel()) slides it in again
// at the same place.
GuidePoint panel(float dx = 0, float dy = 0) {
    return {true, dx, dy};
}
GuideRect rect(float x, GuideY y, float width, float height) {
    return {x, y, width, height};
}
// The single cells in the tables lie 76 apart, from x 52 and y 249 upwards, so a 74 square leaves
// a gap of 2 between neighbours. A finger pointing at a cell rests 19 right of and about 44 above
// its corner: cell (52, 781) goes with finger (71, 825). Change the two together.
GuideRect cell(float x, GuideY y) {
    return {x, y, 74, 74};
}

GuideOp op(GuideOp::Kind kind) {
    return {kind};
}
GuideOp hide() {
    return op(GuideOp::Kind::Hide);
}
GuideOp hideArrow() {
    return op(GuideOp::Kind::HideArrow);
}
GuideOp hidePanel() {
    return op(GuideOp::Kind::HidePanel);
}
GuideOp showFinger() {
    return op(GuideOp::Kind::ShowFinger);
}
GuideOp arrowTo(float x, GuideY y, float rotation) {
    GuideOp result = op(GuideOp::Kind::ArrowTo);
    result.point = at(x, y);
    result.angle = rotation;
    return result;
}
GuideOp fingerTo(float x, GuideY y) {
    GuideOp result = op(GuideOp::Kind::FingerTo);
    result.point = at(x, y);
    return result;
}
// The distance between two cells, so a multiple of 76 each way: (76, -532) is one column right and
// seven rows down. It is stored as a point, but only the plain numbers are used.
GuideOp fingerBy(float dx, float dy) {
    GuideOp result = op(GuideOp::Kind::FingerBy);
    result.point = at(dx, dy);
    return result;
}
GuideOp text(int step) {
    GuideOp result = op(GuideOp::Kind::Text);
    result.number = step;
    return result;
}
// Borrows the point for two fractions of the panel's size.
GuideOp textAt(float fx, float fy) {
    GuideOp result = op(GuideOp::Kind::TextAt);
    result.point = at(fx, fy);
    return result;
}
// Restarts the finger's pulse only if the finger is visible, so showFinger() or a finger move has
// to stand before it in a row.
GuideOp show(GuidePoint to) {
    GuideOp result = op(GuideOp::Kind::Show);
    result.point = to;
    return result;
}
GuideOp show(GuidePoint to, WithArrow) {
    GuideOp result = show(to);
    result.withArrow = true;
    return result;
}
// Restarts the finger's pulse, which fingerBy() stops, and leaves the panel where it is. The rows
// use it when the text stays the same.
GuideOp pulse() {
    return op(GuideOp::Kind::Pulse);
}
// The walk starts at the finger's resting place and needs a visible finger, hence the showFinger()
// or fingerTo() ahead of it in the tables.
GuideOp trace(std::vector<GuideMove> moves, GuidePoint panelTo) {
    GuideOp result = op(GuideOp::Kind::Trace);
    result.moves = std::move(moves);
    result.point = panelTo;
    return result;
}
GuideOp removeFromPanel(int tag) {
    GuideOp result = op(GuideOp::Kind::RemoveFromPanel);
    result.number = tag;
    return result;
}
// Operations listed after this one are not run.
GuideOp dismiss() {
    return op(GuideOp::Kind::Dismiss);
}
// Only changes the current number; the new row's touches apply from the next touch, and its own
// operations wait for a tap or next().
GuideOp step(int number) {
    GuideOp result = op(GuideOp::Kind::GoTo);
    result.number = number;
    return result;
}

// Blocks the whole board until next() is called.
GuideTouches claim() {
    return {};
}
// A tap anywhere runs ops. These rows give no operations for next(), so only the tap moves them
// on.
GuideTouches tap(GuideOps ops) {
    return {GuideTouches::Kind::Tap, {}, std::move(ops)};
}
// Touches that begin inside a rectangle go through to the board but do not advance the lesson;
// that takes a call of next().
GuideTouches pass(std::vector<GuideRect> rects) {
    return {GuideTouches::Kind::Pass, std::move(rects), {}};
}

// Each table reads as: step, touches (and what a tap does), what next() does.

const std::vector<GuideStep> levelOne = {
    {1, tap({hideArrow(), hidePanel(), arrowTo(200, 960 - o2, -110), text(2), show(panel(), arrow), step(2)})},
    {2, tap({hideArrow(), showFinger(), hidePanel(), text(3), show(at(420, 300 - o)), step(3)})},
    {3, pass({rect(52, 857 - o, 74, 74)}), {hide(), fingerBy(380, 0), text(4), show(panel()), step(4)}},
    {4, pass({rect(52, 857 - o, 74, 74), rect(432, 857 - o, 74, 74)}), {hide(), step(5)}},
    {5, claim(), {fingerTo(71, 825 - o), text(5), show(panel()), step(6)}},
    {6, pass({rect(52, 781 - o, 74, 74)}), {fingerBy(76, -532), text(6), show(panel(0, 300)), step(7)}},
    {7, pass({rect(52, 781 - o, 74, 74), rect(128, 249 - o, 74, 74)}), {hide(), step(8)}},
    {8, claim(), {fingerTo(71, 597 - o), text(7), show(panel(-100, -300)), step(9)}},
    {9, pass({rect(52, 553 - o, 74, 74)}), {fingerBy(456, 0), text(8), show(panel(20, 0)), step(10)}},
    {10, pass({rect(52, 553 - o, 74, 74), rect(508, 553 - o, 74, 74)}), {hide(), step(11)}},
    {11, claim(), {fingerTo(527, 901 - o), text(9), show(panel(0, 450)), step(12)}},
    {12, pass({rect(508, 857 - o, 74, 74)}), {fingerBy(-76, -608), text(10), show(panel()), step(13)}},
    {13, pass({rect(508, 857 - o, 74, 74), rect(432, 249 - o, 74, 74)}), {dismiss()}},
};

// The path lists are copied into the table while it is being built, so they must stay defined
// above it. A run of cells is given as its count times 74: seven cells make 518.
const std::vector<GuideRect> levelTwoFirstPath = {rect(128, 401 - o, 74, 518), rect(128, 401 - o, 148, 74)};
const std::vector<GuideRect> levelTwoSecondPath = {rect(204, 553 - o, 74, 222), rect(280, 553 - o, 74, 370)};
const std::vector<GuideRect> levelTwoThirdPath = {rect(356, 705 - o, 222, 74), rect(584, 553 - o, 74, 148),
                                                  rect(508, 553 - o, 148, 74)};
// Each path fills two rows with the same rectangles, so it takes two calls of next() to get past
// it: the first only changes the number, the second hides the finger and panel.
const std::vector<GuideStep> levelTwo = {
    {1, tap({text(2), showFinger(), trace({{0, -456, 1.2f}, {76, 0, 0.2f}}, panel(100, 200)), step(2)})},
    {2, pass(levelTwoFirstPath), {step(3)}},
    {3, pass(levelTwoFirstPath), {hide(), step(4)}},
    {4,
     claim(),
     {fingerTo(223, 749 - o), text(3), trace({{0, -152, 0.4f}, {76, 0, 0.2f}, {0, 304, 0.8f}}, panel(-80, -600)),
      step(5)}},
    {5, pass(levelTwoSecondPath), {step(6)}},
    {6, pass(levelTwoSecondPath), {hide(), step(7)}},
    {7,
     claim(),
     {fingerTo(375, 749 - o), text(4), trace({{228, 0, 0.6f}, {0, -152, 0.4f}, {-76, 0, 0.2f}}, panel(-40, 30)),
      step(8)}},
    {8, pass(levelTwoThirdPath), {step(9)}},
    {9, pass(levelTwoThirdPath), {hide(), text(5), show(at(320, 668 - o)), step(10)}},
    {10, tap({dismiss()})},
};

// No row reacts to a tap, so the lesson needs 26 calls of next(). It repeats a pattern: the first
// cell opens, the finger moves on and the second opens as well, then everything is hidden and a
// claim() row blocks the board until the next pair. In step 7 the finger goes from (375, 825) by
// (76, 76) to (451, 901), which points at cell (432, 857).
const std::vector<GuideStep> levelThree = {
    {1, pass({cell(356, 857 - o)}), {fingerBy(76, 0), text(2), show(panel()), step(2)}},
    {2, pass({cell(356, 857 - o), cell(432, 857 - o)}), {hide(), step(3)}},
    {3, claim(), {fingerTo(299, 825 - o), text(3), show(panel(20, 0)), step(4)}},
    {4, pass({cell(280, 781 - o)}), {fingerBy(76, 0), text(4), show(panel()), step(5)}},
    {5, pass({cell(280, 781 - o), cell(356, 781 - o)}), {hide(), step(6)}},
    {6, claim(), {fingerTo(375, 825 - o), text(5), show(panel(-30, 0)), step(7)}},
    {7, pass({cell(356, 781 - o)}), {fingerBy(76, 76), text(6), show(panel()), step(8)}},
    {8, pass({cell(356, 781 - o), cell(432, 857 - o)}), {hide(), step(9)}},
    {9, claim(), {fingerTo(71, 521 - o), text(7), show(panel()), step(10)}},
    {10, pass({cell(52, 477 - o)}), {fingerBy(0, -76), text(8), show(panel()), step(11)}},
    {11, pass({cell(52, 477 - o), cell(52, 401 - o)}), {hide(), step(12)}},
    {12, claim(), {fingerTo(147, 597 - o), text(9), show(panel()), step(13)}},
    {13, pass({cell(128, 553 - o)}), {fingerBy(0, -76), pulse(), step(14)}},
    {14, pass({cell(128, 553 - o), cell(128, 477 - o)}), {hide(), step(15)}},
    {15, claim(), {fingerTo(147, 521 - o), text(10), show(panel()), step(16)}},
    {16, pass({cell(128, 477 - o)}), {fingerBy(-76, -76), text(11), show(panel()), step(17)}},
    {17, pass({cell(128, 477 - o), cell(52, 401 - o)}), {hide(), step(18)}},
    {18, claim(), {fingerTo(375, 673 - o), text(12), show(panel()), step(19)}},
    {19, pass({cell(356, 629 - o)}), {fingerBy(0, -76), text(13), show(panel()), step(20)}},
    {20, pass({cell(356, 629 - o), cell(356, 553 - o)}), {hide(), step(21)}},
    {21, claim(), {fingerTo(451, 446 - o), text(14), show(panel(0, 400)), step(22)}},
    {22, pass({cell(432, 401 - o)}), {fingerBy(-76, 0), pulse(), step(23)}},
    {23, pass({cell(432, 401 - o), cell(356, 401 - o)}), {hide(), step(24)}},
    {24, claim(), {fingerTo(375, 446 - o), text(15), show(panel(30, 200)), step(25)}},
    {25, pass({cell(356, 401 - o)}), {fingerBy(0, 152), text(16), show(panel()), step(26)}},
    {26, pass({cell(356, 401 - o), cell(356, 553 - o)}), {dismiss()}},
};

// Levels 4 and 5 share these steps and the level-4 texts.
const std::vector<GuideRect> levelFourPath = {rect(52, 705 - o, 222, 74), rect(204, 705 - o, 74, 222)};
// The picture example and the text share one place on the panel, so the first tap removes the
// example before it sets a text. The finger then traces from (223, 901) down to 749 and left to
// 71, along the path that the next two rows open.
const std::vector<GuideStep> levelFourAndFive = {
    {1, tap({hidePanel(), removeFromPanel(kGuideExampleTag), showFinger(),
             trace({{0, -152, 0.4f}, {-152, 0, 0.4f}}, panel()), text(1), step(2)})},
    {2, pass(levelFourPath), {step(3)}},
    {3, pass(levelFourPath), {hide(), text(2), show(panel(100, 0)), step(4)}},
    {4, tap({dismiss()})},
};

// The arrow is hidden before arrowTo() so that it does not jump in view; it then slides in at its
// new place. In step 6 the finger is still hidden from the step before, so show() brings back the
// panel alone.
const std::vector<GuideStep> levelSix = {
    {1, tap({text(2), show(at(320, 668), arrow), step(2)})},  // the same on every screen
    {2, tap({hideArrow(), hidePanel(), arrowTo(200, 960 - o2, -110), text(3), show(panel(), arrow), step(3)})},
    {3, tap({hideArrow(), showFinger(), text(4), show(at(380, 340 - o)), step(4)})},
    {4, pass({rect(50, 703 - o, 74, 74)}), {fingerBy(152, 0), text(5), show(panel()), step(5)}},
    {5, pass({rect(202, 703 - o, 74, 74), rect(50, 703 - o, 74, 74)}), {hide(), step(6)}},
    {6, claim(), {text(6), show(panel()), step(7)}},
    {7, tap({dismiss()})},
};

// Opens with the picture example and no text; the first tap swaps it for text 1 and shows the
// finger. Step 4 names a fixed point, so the panel leaves the place it has kept until then.
const std::vector<GuideStep> levelSeven = {
    {1, tap({hidePanel(), removeFromPanel(kGuideExampleTag), text(1), showFinger(), show(panel()), step(2)})},
    {2, pass({cell(204, 857 - o)}), {fingerBy(0, -76), text(2), show(panel()), step(3)}},
    {3, pass({cell(204, 781 - o), cell(204, 857 - o)}), {hide(), step(4)}},
    {4, claim(), {text(3), show(at(320, 468 - o)), step(5)}},
    {5, tap({dismiss()})},
};

// Runs like level 7, with a move of two rows instead of one: from cell (128, 857) by -152 to (128,
// 705).
const std::vector<GuideStep> levelEight = {
    {1, tap({hidePanel(), removeFromPanel(kGuideExampleTag), text(1), showFinger(), show(panel()), step(2)})},
    {2, pass({cell(128, 857 - o)}), {fingerBy(0, -152), text(2), show(panel()), step(3)}},
    {3, pass({cell(128, 857 - o), cell(128, 705 - o)}), {hide(), step(4)}},
    {4, claim(), {text(3), show(at(320, 468 - o)), step(5)}},
    {5, tap({dismiss()})},
};

// Starts on a board touch, not a tap. Leaving step 1 clears the badge and the second text and
// returns the main text to its usual place. Text 4 then serves steps 4 to 11. The panel targets
// build on each other: from (340, 260) on a tall screen to (310, 760), (280, 260), (280, 960) and
// (330, 810), so changing one shifts those after it up to the fixed point in step 15.
const std::vector<GuideStep> levelFifteen = {
    {1,
     pass({cell(432, 781 - o)}),
     {fingerBy(-228, -228), hidePanel(), removeFromPanel(kGuideExampleTag), removeFromPanel(kGuideBadgeTag),
      textAt(0.5f, 0.2f), text(3), show(at(340, 260 - o)), step(2)}},
    {2, pass({cell(432, 781 - o), cell(204, 553 - o)}), {hide(), step(3)}},
    {3, claim(), {fingerTo(71, 521 - o), text(4), show(panel(-30, 500)), step(4)}},
    {4, pass({cell(52, 477 - o)}), {fingerBy(152, 0), pulse(), step(5)}},
    {5, pass({cell(52, 477 - o), cell(204, 477 - o)}), {hide(), step(6)}},
    {6, claim(), {fingerTo(71, 749 - o), show(panel(-30, -500)), step(7)}},
    {7, pass({cell(52, 705 - o)}), {fingerBy(152, -76), pulse(), step(8)}},
    {8, pass({cell(52, 705 - o), cell(204, 629 - o)}), {hide(), step(9)}},
    {9, claim(), {fingerTo(223, 673 - o), show(panel(0, 700)), step(10)}},
    {10, pass({cell(204, 629 - o)}), {fingerBy(228, -380), pulse(), step(11)}},
    {11, pass({cell(204, 629 - o), cell(432, 249 - o)}), {hide(), step(12)}},
    {12, claim(), {fingerTo(71, 293 - o), text(5), show(panel(50, -150)), step(13)}},
    {13, pass({cell(52, 249 - o)}), {fingerBy(152, 76), pulse(), step(14)}},
    {14, pass({cell(52, 249 - o), cell(204, 325 - o)}), {hide(), step(15)}},
    {15, claim(), {text(6), show(at(230, 300 - o)), step(16)}},
    {16, tap({dismiss()})},
};

const std::vector<GuideRect> levelSixteenPath = {rect(52, 553 - o, 222, 74), rect(224, 477 - o, 74, 148)};
// hide() clears the panel and finger first, so showFinger() must come after it for the trace to
// run. One walk takes 0.6 s, so a round is 1.8 s of walking plus the 1.5 s wait.
const std::vector<GuideStep> levelSixteen = {
    {1, tap({hide(), text(2), showFinger(), trace({{152, 0, 0.4f}, {0, -76, 0.2f}}, at(340, 850 - o)), step(2)})},
    {2, pass(levelSixteenPath), {step(3)}},
    {3, pass(levelSixteenPath), {hide(), text(3), show(at(320, 920 - o)), step(4)}},
    {4, tap({dismiss()})},
};

// level: text level, {finger, finger shown, arrow shown, text step (0: none), panel to, example left/right, badge}
const std::map<int, GuideLesson> lessons = {
    {1, {1, {at(71, 901 - o), false, true, 1, at(320, 668 - o)}, &levelOne}},
    {2, {2, {at(147, 901 - o), false, false, 1, at(320, 668 - o)}, &levelTwo}},
    {3, {3, {at(375, 901 - o), true, false, 1, at(320, 340 - o)}, &levelThree}},
    {4, {4, {at(223, 901 - o), false, false, 0, at(320, 340 - o), "bingdu_2.png", "bingdu_1.png"}, &levelFourAndFive}},
    {5, {4, {at(223, 901 - o), false, false, 0, at(320, 340 - o), "bingdu_3.png", "bingdu_2.png"}, &levelFourAndFive}},
    {6, {6, {at(71, 749 - o), false, false, 1, at(380, 340 - o)}, &levelSix}},
    {7, {7, {at(223, 901 - o), false, false, 0, at(380, 340 - o), "tiekuai_1.png", "jianyu.png"}, &levelSeven}},
    {8, {8, {at(147, 901 - o), false, false, 0, at(380, 340 - o), "tiekuai_2.png", "tiekuai_1.png"}, &levelEight}},
    {15, {15, {at(451, 825 - o), true, false, 1, at(400, 220 - o), "", "", true}, &levelFifteen}},
    {16, {16, {at(71, 597 - o), false, false, 1, at(320, 920 - o)}, &levelSixteen}},
};
}  // namespace

// Searches by the written number, not by position, and the first match wins. GuideLayer starts at
// 1, so every table needs a row with that number.
const GuideStep* GuideLesson::step(int number) const {
    for (const GuideStep& row : *steps)
        if (row.number == number) return &row;
    // With no row, next() does nothing and the overlay claims every touch, so a step() to a
    // missing number would leave the lesson stuck.
    return nullptr;
}

// Null for levels without an entry, such as 9 to 14. The result points into the constant map, so
// GuideLayer can keep it without owning it.
const GuideLesson* findGuideLesson(int level) {
    auto found = lessons.find(level);
    return found == lessons.end() ? nullptr : &found->second;
}

// Takes the lesson's text level, not the game level: level 5 uses 4, so its second text is
// "lbl_guide_level4_step2".
std::string guideTextKey(int level, int step) {
    return "lbl_guide_level" + std::to_string(level) + "_step" + std::to_string(step);
}
