#pragma once
#include <string>
#include <vector>

// The tutorial lessons as data: per level a set-up and a table of steps, each step saying which touches it lets
// through and what a tap on the overlay or the script's next() does. GuideLayer is the one reader; it knows how
// each operation runs. Coordinates are raw design units of a 1136-high screen; a y can be marked to be lowered
// by the board offset or by the arrow offset of a shorter screen.

// Tags of the panel's children that a lesson removes: the example (and level 15's second text), the badge.
constexpr int kGuideExampleTag = 100;
constexpr int kGuideBadgeTag = 101;

// What a lesson's y is lowered by on a screen that is not 1136 high.
enum class GuideShift { None, Board, Arrow };

struct GuideY {
    GuideY(float v) : value(v) {}  // NOLINT: a plain number is a y that every screen shares
    GuideY(float v, GuideShift s) : value(v), shift(s) {}
    float value;
    GuideShift shift = GuideShift::None;
};

// A point on the screen, or an offset from the panel's position (where the panel last went).
struct GuidePoint {
    bool fromPanel = false;
    float x = 0;
    GuideY y = 0.f;
};

// A board rectangle a touch may begin in and reach the board: lower-left corner, width, height.
struct GuideRect {
    float x;
    GuideY y;
    float width, height;
};

// One leg of a traced finger path.
struct GuideMove {
    float dx, dy, seconds;
};

struct GuideOp {
    enum class Kind {
        Hide,  // visible(false): finger and panel
        HideArrow,
        HidePanel,
        ShowFinger,       // the finger is made visible, nothing else
        ArrowTo,          // point, angle
        FingerTo,         // point; through visible(true)
        FingerBy,         // point as the offset
        Text,             // number: the step of the catalogue key
        TextAt,           // point.x, point.y: fractions of the panel
        Show,             // doAction(point, withArrow)
        Pulse,            // doAction()
        Trace,            // moves, then doAction(path, point)
        RemoveFromPanel,  // number: the tag
        Dismiss,
        GoTo,  // number: the next step
    };
    Kind kind;
    GuidePoint point{};
    float angle = 0;
    int number = 0;
    bool withArrow = false;
    std::vector<GuideMove> moves{};
};
using GuideOps = std::vector<GuideOp>;

// How a step treats a touch that begins: claimed and ignored, claimed and the tap operations run, or let through
// to the board when it begins inside one of the pass rectangles (any other is claimed).
struct GuideTouches {
    enum class Kind { Claim, Tap, Pass };
    Kind kind = Kind::Claim;
    std::vector<GuideRect> pass{};
    GuideOps onTap{};
};

struct GuideStep {
    int number;
    GuideTouches touches{};
    GuideOps onNext{};  // empty: next() is ignored
};

struct GuideSetUp {
    GuidePoint finger;
    bool fingerShown;
    bool arrowShown;
    int textStep;  // 0: the text starts empty
    GuidePoint panel;
    // An example of the rule, left picture to right picture; empty when the level has none.
    std::string exampleLeft{}, exampleRight{};
    bool badge = false;  // the badge and a second text line
};

struct GuideLesson {
    int textLevel;  // whose catalogue keys the texts use
    GuideSetUp setUp;
    const std::vector<GuideStep>* steps;

    const GuideStep* step(int number) const;
};

// The lesson of a level, or null for a level without one.
const GuideLesson* findGuideLesson(int level);

// "lbl_guide_level<level>_step<step>".
std::string guideTextKey(int level, int step);
