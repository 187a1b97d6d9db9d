// The dashed-line pen: dashes and gaps along segments, the pattern running on
// across segments and paths.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pen/pen.h"

using namespace tavlo;

namespace {

// The defaulted equality compares doubles exactly. Whole Dash values are therefore compared only
// where the expected coordinates are whole numbers; the table test checks each coordinate with a
// tolerance instead.
struct Dash {
    double x0, y0, x1, y1;
    friend bool operator==(const Dash&, const Dash&) = default;
};

std::ostream& operator<<(std::ostream& os, const Dash& d) {
    return os << "(" << d.x0 << "," << d.y0 << ")-(" << d.x1 << "," << d.y1 << ")";
}

// The drawn pieces: every moveTo followed by a lineTo.
std::vector<Dash> dashes(const Graphics& g) {
    std::vector<Dash> out;
    const auto& c = g.commands();
    // Writing i + 1 < size, not i < size - 1, keeps an empty command list from wrapping the
    // unsigned size. A lineTo that follows another lineTo is not collected, so a piece shows up
    // here only if the pen issued a moveTo right before it.
    for (std::size_t i = 0; i + 1 < c.size(); ++i)
        if (c[i].kind == Graphics::Command::MoveTo && c[i + 1].kind == Graphics::Command::LineTo)
            out.push_back({c[i].v[0], c[i].v[1], c[i + 1].v[0], c[i + 1].v[1]});
    return out;
}

TEST(DashedPen, LaysDashesAndCarriesThePatternAcrossSegments) {
    struct Case {
        const char* what;
        double dash, gap;
        std::vector<std::pair<double, double>> points;  // moveTo the first, lineTo the rest
        std::vector<Dash> expected;
    };
    // Traced for the split dash, 10 on and 8 off: 4 units go on the first segment and the other 6
    // on the second, down to y 6. The gap runs to y 14 and the next dash is cut at y 20, the end
    // of the line. Pieces also break at each corner, which is why the 2/2 case expects four pieces
    // of length 1 and not two of length 2.
    const std::vector<Case> cases = {
        {"one segment starts with a dash and ends inside a gap", 10, 8, {{0, 0}, {30, 0}},
         {{0, 0, 10, 0}, {18, 0, 28, 0}}},
        {"a dash split over two segments is finished on the second", 10, 8, {{0, 0}, {4, 0}, {4, 20}},
         {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 14, 4, 20}}},
        {"a gap split over segments is finished too", 10, 8, {{0, 0}, {12, 0}, {12, 10}},
         {{0, 0, 10, 0}, {12, 6, 12, 10}}},
        {"dots: dash 1, gap 8", 1, 8, {{0, 0}, {0, 20}}, {{0, 0, 0, 1}, {0, 9, 0, 10}, {0, 18, 0, 19}}},
        {"a zero-length line draws nothing and keeps the pattern", 10, 8, {{0, 0}, {5, 0}, {5, 0}, {10, 0}},
         {{0, 0, 5, 0}, {5, 0, 10, 0}}},
        {"many short segments give the same dashes as one long one", 2, 2,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
         {{0, 0, 1, 0}, {1, 0, 2, 0}, {4, 0, 5, 0}, {5, 0, 6, 0}}},
    };
    for (const Case& c : cases) {
        Graphics g;
        DashedPen pen(g, c.dash, c.gap);
        pen.moveTo(c.points[0].first, c.points[0].second);
        for (std::size_t i = 1; i < c.points.size(); ++i) pen.lineTo(c.points[i].first, c.points[i].second);
        const auto got = dashes(g);
        // Fatal on purpose: the loop below indexes expected by the size of got.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x0, c.expected[i].x0, 1e-9) << c.what << " #" << i;
            EXPECT_NEAR(got[i].y0, c.expected[i].y0, 1e-9) << c.what << " #" << i;
            EXPECT_NEAR(got[i].x1, c.expected[i].x1, 1e-9) << c.what << " #" << i;
            EXPECT_NEAR(got[i].y1, c.expected[i].y1, 1e-9) << c.what << " #" << i;
        }
    }
}

TEST(DashedPen, MoveToStartsANewPathWithoutBreakingThePattern) {
    Graphics g;
    DashedPen pen(g, 10, 8);
    pen.moveTo(0, 0);
    pen.lineTo(6, 0);
    pen.moveTo(100, 100);  // 4 units of dash left
    // The remaining 4 units reach y 104, the gap runs to 112, a full dash to 122, and the next gap
    // ends exactly at 130, so no fourth piece appears.
    pen.lineTo(100, 130);
    const auto got = dashes(g);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], (Dash{100, 100, 100, 104}));
    EXPECT_EQ(got[2], (Dash{100, 112, 100, 122}));
    // The position is the end of the requested line, although that end lies in a gap.
    EXPECT_EQ(pen.x(), 100);
    EXPECT_EQ(pen.y(), 130);
}

TEST(DashedPen, PassesTheLineStyleThroughAndSurvivesDegenerateLengths) {
    Graphics g;
    DashedPen pen(g, 10, 8);
    pen.lineStyle(4, 0xFF9900, 1);
    ASSERT_EQ(g.commands().size(), 1u);
    EXPECT_EQ(g.commands()[0].kind, Graphics::Command::LineStyle);
    EXPECT_EQ(g.commands()[0].v[0], 4);
    EXPECT_EQ(g.commands()[0].rgb, 0xFF9900u);

    // No gap is a solid line; no length at all must not hang.
    Graphics solid;
    DashedPen noGap(solid, 10, 0);
    noGap.moveTo(0, 0);
    noGap.lineTo(25, 0);
    // One piece, not three: with no gap the line is not cut at 10 and 20.
    EXPECT_EQ(dashes(solid), (std::vector<Dash>{{0, 0, 25, 0}}));
    Graphics none;
    DashedPen empty(none, 0, 0);
    empty.moveTo(0, 0);
    empty.lineTo(25, 0);
    EXPECT_TRUE(dashes(none).empty());
}

}  // namespace
