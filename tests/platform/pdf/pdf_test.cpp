// The PDF writer: pages, pictures, links and the text flow, read back from
// the document's bytes (page text is left uncompressed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pdf/pdf.h"

using namespace tavlo;

namespace {

std::string text_of(const std::optional<Bytes>& bytes) { return bytes ? std::string(bytes->begin(), bytes->end()) : ""; }

int count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

// A PDF string's octal escapes made back into bytes.
std::string unescape(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() + 1 && std::isdigit(static_cast<unsigned char>(in[i + 1]))) {
            out += static_cast<char>(std::stoi(in.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else if (in[i] == '\\' && i + 1 < in.size()) {
            out += in[++i];
        } else {
            out += in[i];
        }
    }
    return out;
}

struct Placed {
    double x, y;  // PDF points, from the foot of the page
    std::string text;
};

// Every "x y Td (text) Tj" of the document, in file order. Scanned by hand:
// the binary streams are too long for std::regex.
std::vector<Placed> placed(const std::string& pdf) {
    std::vector<Placed> out;
    const std::string mark = " Td\n(";
    for (auto at = pdf.find(mark); at != std::string::npos; at = pdf.find(mark, at + 1)) {
        const auto line = pdf.rfind('\n', at);
        std::istringstream coords(pdf.substr(line + 1, at - line - 1));
        Placed run{};
        coords >> run.x >> run.y;
        std::string raw;
        for (auto i = at + mark.size(); i < pdf.size() && pdf[i] != ')'; ++i) {
            raw += pdf[i];
            if (pdf[i] == '\\' && i + 1 < pdf.size()) raw += pdf[++i];
        }
        run.text = unescape(raw);
        out.push_back(run);
    }
    return out;
}

constexpr double pt = 72.0 / 25.4;

// The page layout a coach plan uses, in millimetres.
PdfDocument& plan_page(PdfDocument& pdf, const std::string& note) {
    pdf.addPage();
    Image picture(4, 3);
    picture.fill(0xFFFF0000);
    pdf.image(picture, 15, 7, 160, 220);
    pdf.link(0, 0, 50, 50, "https://example.org");
    pdf.write(5, "     https://example.org");
    pdf.write(5, std::string(46, '\n') + note);
    return pdf;
}

TEST(PdfDocumentTest, PagesAreA4PortraitWithThePictureAndTheLinkPlacedInMillimetres) {
    PdfDocument pdf;
    pdf.setFont("Arial", 12);
    plan_page(pdf, "first");
    plan_page(pdf, "second");
    EXPECT_EQ(pdf.pageCount(), 2);
    const std::string s = text_of(pdf.bytes());
    ASSERT_EQ(s.rfind("%PDF-", 0), 0u);
    EXPECT_NE(s.find("/Count 2"), std::string::npos);
    std::smatch box;
    ASSERT_TRUE(std::regex_search(s, box, std::regex(R"(/MediaBox \[ 0 0 ([0-9.]+) ([0-9.]+) \])")));
    EXPECT_NEAR(std::stod(box[1]), 210 * pt, 0.01);
    EXPECT_NEAR(std::stod(box[2]), 297 * pt, 0.01);
    // The picture: 160 x 220 mm, its top-left corner 15 mm in and 7 mm down.
    EXPECT_EQ(count(s, "/Width 4"), 2);
    std::smatch cm;
    ASSERT_TRUE(std::regex_search(s, cm, std::regex(R"(([-0-9.]+) 0 0 ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) cm)")));
    EXPECT_NEAR(std::stod(cm[1]), 160 * pt, 0.01);
    EXPECT_NEAR(std::stod(cm[2]), 220 * pt, 0.01);
    EXPECT_NEAR(std::stod(cm[3]), 15 * pt, 0.01);
    EXPECT_NEAR(std::stod(cm[4]), (297 - 7 - 220) * pt, 0.01);
    // The link: the page's top-left 50 mm square.
    EXPECT_EQ(count(s, "/URI (https:\\057\\057example.org)"), 2);
    std::smatch rect;
    ASSERT_TRUE(std::regex_search(s, rect, std::regex(R"(/Rect \[ ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) \])")));
    EXPECT_NEAR(std::stod(rect[1]), 0, 0.01);
    EXPECT_NEAR(std::stod(rect[2]), (297 - 50) * pt, 0.01);
    EXPECT_NEAR(std::stod(rect[3]), 50 * pt, 0.01);
    EXPECT_NEAR(std::stod(rect[4]), 297 * pt, 0.01);
    EXPECT_NE(s.find("/Helvetica"), std::string::npos);  // the core font standing for Arial
}

TEST(PdfDocumentTest, TextFlowsFromTheTopMarginAndEachLineFeedMovesOneLineHeightDown) {
    PdfDocument pdf;
    pdf.setFont("Arial", 12);
    plan_page(pdf, "note");
    const auto runs = placed(text_of(pdf.bytes()));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "     ");
    EXPECT_EQ(runs[1].text, "https://example.org");
    EXPECT_EQ(runs[2].text, "note");
    EXPECT_NEAR(runs[0].x, PdfDocument::margin * pt, 0.01);
    EXPECT_GT(runs[1].x, runs[0].x);  // the blanks come first on the same line
    EXPECT_DOUBLE_EQ(runs[1].y, runs[0].y);
    EXPECT_NEAR(runs[2].x, PdfDocument::margin * pt, 0.01);
    EXPECT_NEAR(runs[0].y - runs[2].y, 46 * 5 * pt, 0.01);
}

TEST(PdfDocumentTest, LongTextWrapsInsideTheMarginsAndGoesOnToANewPageAtTheFoot) {
    PdfDocument pdf;
    pdf.setFont("Arial", 12);
    pdf.addPage();
    std::string words;
    for (int i = 0; i < 1500; ++i) words += "word" + std::to_string(i) + " ";
    pdf.write(5, words);
    EXPECT_GE(pdf.pageCount(), 2);
    const auto runs = placed(text_of(pdf.bytes()));
    double lowest = 1e9;
    for (const Placed& run : runs) {
        if (run.text.find_first_not_of(' ') == std::string::npos) continue;
        EXPECT_GE(run.x, PdfDocument::margin * pt - 0.01) << run.text;
        EXPECT_LT(run.x, (210 - PdfDocument::margin) * pt) << run.text;
        lowest = std::min(lowest, run.y);
    }
    EXPECT_GT(lowest, 15 * pt);  // nothing is written into the page's foot
    // Every word is there once, in order.
    std::string joined;
    for (const Placed& run : runs)
        if (run.text != " ") joined += run.text + " ";
    EXPECT_EQ(joined, words);
}

TEST(PdfDocumentTest, TextKeepsLatinLettersAndShowsOtherScriptsWithAFallbackFontOrMarksThemLost) {
    PdfDocument pdf;
    pdf.setFont("Arial", 12);
    pdf.addPage();
    pdf.write(5, "Ökonomie café");
    const std::string latin = text_of(pdf.bytes());
    EXPECT_EQ(pdf.lostCharacters(), false);
    const auto runs = placed(latin);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "\xD6konomie");  // WinAnsi bytes
    EXPECT_EQ(runs[2].text, "caf\xE9");

    PdfDocument wide;
    wide.setFont("Arial", 12);
    wide.addPage();
    wide.write(5, "Plan \xE6\x88\x98\xE6\x9C\xAF");
    const std::string s = text_of(wide.bytes());
    ASSERT_EQ(s.rfind("%PDF-", 0), 0u);
    // The two characters are drawn as pictures in the flow, when a font has them.
    if (!wide.lostCharacters()) {
        EXPECT_EQ(count(s, "/Subtype /Image"), 2);
    }
    EXPECT_NE(s.find("(Plan) Tj"), std::string::npos);
}

TEST(PdfDocumentTest, NothingIsDrawnBeforeTheFirstPageAndAnEmptyDocumentStillSaves) {
    PdfDocument pdf;
    pdf.write(5, "lost");
    pdf.image(Image(2, 2), 0, 0, 10, 10);
    EXPECT_EQ(pdf.pageCount(), 0);
    const std::string s = text_of(pdf.bytes());
    ASSERT_EQ(s.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(s.find("lost"), std::string::npos);
}

}  // namespace
