// The piece symbols: their named parts, how touches land on them, and the
// frames of the touch glow.
#include <QtGlobal>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "symbols/pieces.h"

using namespace tavlo;

// The artwork sits in the support library, where nothing would pull it into
// this program.
static const bool kArtworkLinked = [] {
    Q_INIT_RESOURCE(assets);
    return true;
}();

namespace {

// Names of every named part below `c`, as paths ("textHolder/position").
void named_parts(const Container& c, const std::string& prefix, std::set<std::string>& out) {
    for (const auto& child : c.children()) {
        std::string path = child->name().empty() ? "" : prefix + child->name();
        if (!path.empty()) out.insert(path);
        if (auto* k = dynamic_cast<const Container*>(child.get()); k && !path.empty())
            named_parts(*k, path + "/", out);
    }
}

// Every part below `c` takes no pointer input; each drawing shows something.
void expect_quiet_parts(const Container& c, const std::string& symbol) {
    for (const auto& child : c.children()) {
        SCOPED_TRACE(symbol + " > " + (child->name().empty() ? "(unnamed)" : child->name()));
        EXPECT_FALSE(child->mouseEnabled());
        if (auto* v = dynamic_cast<const Vector*>(child.get())) {
            EXPECT_FALSE(v->getBounds(v).isEmpty());
        }
        if (auto* k = dynamic_cast<const Container*>(child.get())) expect_quiet_parts(*k, symbol);
    }
}

struct SymbolCase {
    const char* name;
    std::set<std::string> parts;
};

const SymbolCase kSymbols[] = {
    {"player", {"lib", "position", "c_outline", "ani"}},
    {"player2", {"lib", "position", "c_outline", "ani"}},
    {"fbx", {"my_x", "tri", "textHolder", "textHolder/position", "ani"}},
    {"fbo", {"circ", "textHolder", "textHolder/position", "ani"}},
    {"soccerball", {"ani"}},
    {"mypuck", {"puck", "ani"}},
    {"basketballball", {"ani"}},
    {"fhball", {"fhballgunit", "ani"}},
    {"fbball", {"fbg", "ani"}},
    {"rugbyball", {"rgb", "ani"}},
    {"volleyball", {"ani"}},
    {"ref", {"refereee", "ani"}},
    {"ump", {"ani"}},
    {"pylon", {"ani"}},
    {"usertext", {"input_text", "ani"}},
    {"arrowheadg", {}},
    {"blocklinedg", {}},
};

TEST(PieceSymbols, HaveExactlyTheirNamedPartsNoneOfWhichTakesInput) {
    for (const auto& c : kSymbols) {
        SCOPED_TRACE(c.name);
        auto piece = make_symbol(c.name);
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->name(), c.name);
        std::set<std::string> parts;
        named_parts(*piece, "", parts);
        EXPECT_EQ(parts, c.parts);
        expect_quiet_parts(*piece, c.name);
        if (auto* ani = piece->getChild<Clip>("ani")) {
            EXPECT_FALSE(ani->mouseChildren());
            EXPECT_EQ(ani->totalFrames(), kGlowFrames);
        }
    }
    // The letter picture becomes the sixth child of a team figure.
    EXPECT_EQ(make_symbol("player")->numChildren(), 5);
    EXPECT_EQ(make_symbol("player2")->numChildren(), 5);
    // Sport-5 figures start with the X and the letter above it.
    auto x = make_symbol("fbx");
    EXPECT_FALSE(x->getChildByName("tri")->visible());
    EXPECT_DOUBLE_EQ(x->getChildByName("textHolder")->y(), -36.2);
    EXPECT_EQ(make_symbol("no_such_symbol"), nullptr);
}

// Points on a piece, in its own units: on the body, the letter and the glow
// alone (outside everything else), and one well outside the piece.
struct TouchCase {
    const char* name;
    Point body, letter, glow, outside;
};

const TouchCase kTouches[] = {
    {"player", {0, 0}, {0, -20}, {0, -50}, {0, -70}},
    {"player2", {0, 0}, {22, 15}, {50, 0}, {70, 0}},
    {"fbx", {0, 0}, {0, -40}, {28, 0}, {40, 0}},
    {"fbo", {17, 0}, {0, 0}, {0, 28}, {0, 40}},
    {"soccerball", {0, 0}, {5, 5}, {26, 0}, {36, 0}},
    {"fhball", {0, 0}, {5, 5}, {0, 26}, {0, 36}},
    {"fbball", {0, 0}, {5, 5}, {25, 0}, {36, 0}},
    {"ref", {0, 0}, {10, 10}, {40, 0}, {52, 0}},
    {"pylon", {0, 0}, {0, 10}, {34, 0}, {45, 0}},
    {"usertext", {0, 0}, {50, 0}, {0, 27}, {0, 40}},
};

TEST(PieceSymbols, ATouchAnywhereOnAPieceLandsOnThePiece) {
    Stage stage(400, 400);
    for (const auto& c : kTouches) {
        SCOPED_TRACE(c.name);
        auto piece = make_symbol(c.name);
        piece->setPosition(200, 200);
        stage.addChild(piece);
        for (Point p : {c.body, c.letter, c.glow})
            EXPECT_EQ(stage.objectUnderPoint(200 + p.x, 200 + p.y), piece.get()) << p.x << "," << p.y;
        EXPECT_EQ(stage.objectUnderPoint(200 + c.outside.x, 200 + c.outside.y), &stage);
        // Turned and scaled as on the board, it still takes the touch whole.
        piece->setScale(0.465 * 2.25);
        piece->setRotation(90);
        Point g{-c.glow.y * 0.465 * 2.25, c.glow.x * 0.465 * 2.25};
        EXPECT_EQ(stage.objectUnderPoint(200 + g.x, 200 + g.y), piece.get());
        stage.removeChild(piece.get());
    }
}

TEST(PieceSymbols, EndMarkersHandTheirTouchesToTheirStroke) {
    Stage stage(100, 100);
    auto stroke = std::make_shared<Container>();
    stroke->setPosition(50, 50);
    stage.addChild(stroke);
    for (const char* name : {"arrowheadg", "blocklinedg"}) {
        auto marker = make_symbol(name);
        stroke->addChild(marker);
        EXPECT_EQ(stage.objectUnderPoint(51, 50), stroke.get()) << name;
        stroke->removeChild(marker.get());
    }
}

TEST(TouchGlow, RestsRisesHoldsAndFadesBackToRest) {
    Stage stage(200, 200);
    auto piece = make_symbol("player");
    stage.addChild(piece);
    auto* ani = piece->getChild<Clip>("ani");
    stage.advanceFrame(1 / 60.0);
    EXPECT_EQ(ani->currentFrame(), kGlowRestFrame);
    EXPECT_FALSE(ani->isPlaying());
    EXPECT_EQ(ani->alpha(), 0);

    // Finger down: the glow comes up over a few frames and holds.
    ani->gotoAndPlay(kGlowTouchFrame);
    double before = ani->alpha();
    for (int i = 0; i < 3; ++i) stage.advanceFrame(1 / 60.0);
    EXPECT_GT(before, 0);
    EXPECT_GT(ani->alpha(), before);
    for (int i = 0; i < 30; ++i) stage.advanceFrame(1 / 60.0);
    EXPECT_EQ(ani->currentFrame(), kGlowHoldFrame);
    EXPECT_FALSE(ani->isPlaying());
    EXPECT_EQ(ani->alpha(), 1);

    // Finger up: it fades and comes to rest on frame 1, and stays there.
    ani->gotoAndPlay(kGlowReleaseFrame);
    EXPECT_LT(ani->alpha(), 1);
    for (int i = 0; i < kGlowFrames; ++i) stage.advanceFrame(1 / 60.0);
    EXPECT_EQ(ani->currentFrame(), kGlowRestFrame);
    EXPECT_FALSE(ani->isPlaying());
    EXPECT_EQ(ani->alpha(), 0);

    // A quick tap, released while still rising, also ends at rest.
    ani->gotoAndPlay(kGlowTouchFrame);
    stage.advanceFrame(1 / 60.0);
    ani->gotoAndPlay(kGlowReleaseFrame);
    for (int i = 0; i < 2 * kGlowFrames; ++i) stage.advanceFrame(1 / 60.0);
    EXPECT_EQ(ani->currentFrame(), kGlowRestFrame);
    EXPECT_EQ(ani->alpha(), 0);
}

TEST(Balls, EachSportHasItsBall) {
    const std::pair<int, std::string_view> table[] = {
        {0, "soccerball"}, {1, "mypuck"},      {2, "basketballball"}, {3, "fhball"},  {4, "fhball"},
        {5, "fbball"},     {8, "baseballball"}, {9, "rugbyball"},     {10, ""},       {11, "volleyball"},
        {12, ""},          {14, "fhball"},     {16, "fhball"},
    };
    for (auto [sport, name] : table) EXPECT_EQ(ball_symbol_for_sport(sport), name) << sport;
    EXPECT_EQ(make_ball(10), nullptr);
    EXPECT_EQ(make_ball(12), nullptr);
    // One symbol, two drawings: the flying disc of sport 14, the hockey ball of sport 3.
    auto art = [](int sport) {
        auto ball = make_ball(sport);
        EXPECT_EQ(ball->name(), "fhball");
        return ball->getChild<Vector>("fhballgunit")->resource();
    };
    EXPECT_NE(art(14), art(3));
    EXPECT_EQ(make_ball(11)->name(), "volleyball");
}

}  // namespace
