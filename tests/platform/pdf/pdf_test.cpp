// The PDF writer: pages, pictures, links and the text flow, read back from
// the document's bytes (page text is left uncompressed) and with poppler's
// pdftotext and pdftoppm, as a viewer reads them.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/pdf/pdf.h"
#include "tests/support/pdf_tools.h"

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

// A one-page document holding `text` in `language`.
Bytes written(const std::string& language, const std::string& text,
              const std::vector<PdfFont>& fonts = PdfDocument::installedFonts()) {
    PdfDocument pdf(fonts);
    pdf.setFont("Arial", 12);
    pdf.setLanguage(language);
    pdf.addPage();
    pdf.write(5, text);
    EXPECT_TRUE(pdf.missingCharacters().empty());
    return pdf.bytes().value_or(Bytes{});
}

std::string all_text(const Bytes& pdf, int pages) {
    std::string text;
    for (int page = 1; page <= pages; ++page) text += pdfText(pdf, page).value_or("") + "\n";
    return text;
}

std::string without_blanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// How dark a page is between two points, 0 (white) to 255 (black) on average.
double darkness(const Image& page, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(page.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(page.width(), x1); ++x, ++n) sum += 255 - (page.pixel(x, y) & 0xFF);
    return n ? sum / n : 0;
}

// A page's darkness summed from the top-left corner, for the mean darkness of
// any square at once.
class Ink {
public:
    explicit Ink(const Image& page) : w_(page.width() + 1), sum_(static_cast<std::size_t>(w_) * (page.height() + 1)) {
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                at(x + 1, y + 1) = 255 - (page.pixel(x, y) & 0xFF) + at(x, y + 1) + at(x + 1, y) - at(x, y);
    }
    // 0 (white) to 255 (black); outside the page counts as white.
    double mean(int x, int y, int size) const {
        const int h = static_cast<int>(sum_.size() / w_);
        auto clamp = [](int v, int hi) { return std::clamp(v, 0, hi - 1); };
        const int x0 = clamp(x, w_), y0 = clamp(y, h), x1 = clamp(x + size, w_), y1 = clamp(y + size, h);
        return (at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0)) / double(size * size);
    }

private:
    double& at(int x, int y) { return sum_[static_cast<std::size_t>(y) * w_ + x]; }
    double at(int x, int y) const { return sum_[static_cast<std::size_t>(y) * w_ + x]; }
    int w_;
    std::vector<double> sum_;
};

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

// A picture is embedded with no more pixels than its rectangle shows at 300
// per inch, each side on its own; one of few colours losslessly.
TEST(PdfDocumentTest, APictureIsEmbeddedAtNoMoreThanItsRectangleShows) {
    PdfDocument pdf;
    pdf.addPage();
    Image wide(4000, 300);
    wide.fill(0xFF2060A0);
    pdf.image(wide, 15, 7, 160, 220);
    const std::string s = text_of(pdf.bytes());
    EXPECT_NE(s.find("/Width 1890\n/Height 300"), std::string::npos);
    EXPECT_NE(s.find("/FlateDecode"), std::string::npos);
    EXPECT_EQ(s.find("/DCTDecode"), std::string::npos);
}

TEST(PdfDocumentTest, TextFlowsFromTheTopAndEachLineFeedMovesOneLineHeightDown) {
    PdfDocument pdf;
    pdf.setFont("Arial", 12);
    plan_page(pdf, "note");
    const auto runs = placed(text_of(pdf.bytes()));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "     https://example.org");  // one line, one piece of text
    EXPECT_EQ(runs[1].text, "note");
    EXPECT_NEAR(runs[0].x, PdfDocument::margin * pt, 0.01);
    EXPECT_NEAR(runs[1].x, PdfDocument::margin * pt, 0.01);
    EXPECT_NEAR(runs[0].y - runs[1].y, 46 * 5 * pt, 0.01);
    // The first line's baseline lies inside its 5 mm from the top of the text.
    const double baseline = 297 - runs[0].y / pt;
    EXPECT_GT(baseline, PdfDocument::textTop + 2.5);
    EXPECT_LT(baseline, PdfDocument::textTop + 5);
}

TEST(PdfDocumentTest, LongTextWrapsInsideTheMarginsAndGoesOnToANewPageAtTheFoot) {
    std::string words, korean, han, one_word;
    for (int i = 0; i < 1500; ++i) words += "word" + std::to_string(i) + " ";
    for (int i = 0; i < 1000; ++i) korean += "선수" + std::to_string(i) + " ";
    // Chinese has no blanks between words.
    const std::string sample = "请至少选择";
    for (int i = 0; i < 600; ++i) han += sample;
    for (int i = 0; i < 400; ++i) one_word += "abcdefghijklmnopqrstuvwxyz";
    const struct {
        std::string language, text;
        bool breaks_at_blanks;  // every word kept whole on its line
    } cases[] = {{"en", words, true}, {"ko", korean, true}, {"zh-CN", han, false}, {"en", one_word, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language + " " + c.text.substr(0, 12));
        PdfDocument pdf;
        pdf.setFont("Arial", 12);
        pdf.setLanguage(c.language);
        pdf.addPage();
        pdf.write(5, c.text);
        ASSERT_GE(pdf.pageCount(), 2);
        const Bytes bytes = pdf.bytes().value_or(Bytes{});
        // Every character is there once, in order.
        const std::string text = all_text(bytes, pdf.pageCount());
        if (c.breaks_at_blanks) EXPECT_EQ(oneBlank(text), oneBlank(c.text));
        else EXPECT_EQ(without_blanks(text), without_blanks(c.text));
        for (int page = 1; page <= pdf.pageCount(); ++page) {
            const auto image = pdfPage(bytes, page, 50);
            ASSERT_TRUE(image);
            const double px = 50 / 25.4;
            // Nothing right of the margin nor in the page's foot.
            EXPECT_EQ(darkness(*image, std::lround((210 - PdfDocument::margin) * px), 0, image->width(),
                               image->height()),
                      0)
                << "page " << page;
            EXPECT_EQ(darkness(*image, 0, std::lround(280 * px), image->width(), image->height()), 0);
            EXPECT_GT(darkness(*image, 0, 0, image->width(), image->height()), 0);
        }
    }
}

// A note in each script: the embedded font it is printed in (none for the
// core font), and whether its letters are Latin, Greek or Cyrillic.
struct ScriptSample {
    std::string language, text, font;
    bool alphabetic;
};
const ScriptSample script_samples[] = {
    {"en", "Plan – “press” ‘high’ €5… café Ökonomie", "", true},
    {"cs-CZ", "Přidat poznámku k plánu: žluťoučký kůň úpěl ďábelské ódy", "", true},
    // Letters beyond the core font's two encodings, in the sans that matches it.
    {"en", "Çalışma planı: İzmir'de ağır değişiklik, Iğdır", "+LiberationSans", true},
    {"en", "Kế hoạch tập luyện: người chơi số mười, Tiếng Việt", "+LiberationSans", true},
    {"en", "Zhànshù jìhuà: lǜ nǚ lüè, Běijīng", "+LiberationSans", true},
    {"en", "Žaidimo planas: įvartis, ėjimas į priekį, ūgis, šūvis ųsai", "+LiberationSans", true},
    {"en", "Σχέδιο προπόνησης: άμυνα, επίθεση, ό,τι χρειαστεί, Ήρθε", "+LiberationSans", true},
    {"en", "План тренировки: защита и нападение, игрок номер десять", "+LiberationSans", true},
    // Right to left, read back in reading order; Arabic joined.
    {"en", "הוסף הערה לתוכנית האימון", "+LiberationSans", false},
    {"en", "أضف ملاحظة إلى خطة التدريب", "+DejaVuSans", false},
    {"ko", "플랜에 메모 추가 갂갃", "+NanumGothic", false},
    {"zh-CN", "为计划添加备注", "+UMingCN", false},
    {"zh-TW", "為計畫加入備註", "+UMingTW", false},
    {"ja", "プランにメモを追加", "+IPAGothic", false},
    // Han characters that all four fonts have: the note's kana, else its language, picks the face.
    {"ja", "大中小", "+IPAGothic", false},
    {"en", "練習プランの大中小", "+IPAGothic", false},
    {"zh-TW", "大中小", "+UMingTW", false},
    {"ko_KR", "大中小", "+NanumGothic", false},
    {"de", "大中小", "+UMingCN", false},
    // Hangul and kana keep their own fonts in a note of another language.
    {"zh-CN", "메모", "+NanumGothic", false},
    {"ko", "メモ", "+IPAGothic", false},
};

// Each note is real text in one font of its own script, read back as typed;
// nothing is drawn as a picture, and a Latin, Greek or Cyrillic note embeds
// no East Asian font.
TEST(PdfDocumentTest, EveryScriptIsTextInTheFontOfItsLanguage) {
    ASSERT_EQ(PdfDocument::installedFonts().size(), 6u) << "scripts/setup installs the fonts";
    for (const ScriptSample& c : script_samples) {
        SCOPED_TRACE(c.language + " " + c.text);
        const Bytes pdf = written(c.language, c.text);
        const std::string s = text_of(pdf);
        EXPECT_EQ(oneBlank(pdfText(pdf, 1).value_or("")), c.text);
        EXPECT_EQ(count(s, "/Subtype /Image"), 0);  // no character drawn as a picture
        EXPECT_EQ(count(s, "/FontFile2"), c.font.empty() ? 0 : 1);
        if (!c.font.empty()) {
            EXPECT_NE(s.find(c.font), std::string::npos);
        }
        if (c.alphabetic) {
            for (const char* east : {"UMing", "IPAGothic", "NanumGothic"}) EXPECT_EQ(s.find(east), std::string::npos);
        }
    }
}

// When a font file cannot be embedded, the runs of its family are drawn as
// pictures, shaped alike; the text road must look the same, or the embedded
// font dropped parts of its glyphs (letters built from parts of parts).
TEST(PdfDocumentTest, AFontFileThatCannotBeEmbeddedGivesPicturesThatLookLikeTheEmbeddedText) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string no_font = folder + "/no_font.ttf";
    ASSERT_TRUE(writeBytesNow(no_font, Bytes{'n', 'o', ' ', 'f', 'o', 'n', 't', '\n'}));
    const std::string broken[] = {folder + "/missing.ttf", folder, no_font};
    std::vector<ScriptSample> samples;
    for (const ScriptSample& c : script_samples)
        if (!c.font.empty()) samples.push_back(c);
    // The table texts, and syllables the Korean font builds from parts of others.
    samples.push_back({"ko", "이미지를 하나 이상 선택하세요 갂갃갅갆", "+NanumGothic", false});
    samples.push_back({"ja", "画像を選択してください。", "+IPAGothic", false});
    // Letters that fonts build from parts of parts.
    samples.push_back({"en", "ǜǘǚǖ ẫấầẩ ệộợự ỳỹ į̃ ΐΰ", "", true});
    for (const ScriptSample& sample : samples) {
        SCOPED_TRACE(sample.language + " " + sample.text);
        const Bytes embedded = written(sample.language, sample.text);
        const auto good = pdfPage(embedded, 1, 150, 210, 10);
        ASSERT_TRUE(good);
        for (const std::string& file : broken) {
            SCOPED_TRACE(file);
            std::vector<PdfFont> fonts = PdfDocument::installedFonts();
            for (PdfFont& font : fonts) font.file = file;
            const Bytes pictures = written(sample.language, sample.text, fonts);
            const std::string s = text_of(pictures);
            ASSERT_EQ(s.rfind("%PDF-", 0), 0u);
            EXPECT_EQ(count(s, "/FontFile2"), 0);
            EXPECT_GT(count(s, "/Subtype /Image"), 0);
            const auto drawn = pdfPage(pictures, 1, 150, 210, 10);
            ASSERT_TRUE(drawn);
            // Cells of about 1.4 mm over the line, each matched within 2
            // pixels either way: the two rasterisers may place a stroke a
            // pixel apart.
            const Ink want(*good), got(*drawn);
            const int cell = 8, slack = 2;
            double worst = 0;
            for (int y = 0; y < good->height(); y += cell)
                for (int x = 0; x < good->width(); x += cell) {
                    double best = 255;
                    for (int dy = -slack; dy <= slack; ++dy)
                        for (int dx = -slack; dx <= slack; ++dx)
                            best = std::min(best, std::abs(want.mean(x, y, cell) - got.mean(x + dx, y + dy, cell)));
                    worst = std::max(worst, best);
                }
            EXPECT_LT(worst, 40);
        }
    }
}

// The note is composed before its fonts are chosen, and a soft hyphen shows
// only where a line breaks at it.
TEST(PdfDocumentTest, TextIsComposedAndASoftHyphenShowsOnlyWhereALineBreaks) {
    // "e" and a combining acute are the core font's é.
    const Bytes composed = written("fr", "e\u0301te\u0301 de\u0301fense");
    EXPECT_EQ(oneBlank(pdfText(composed, 1).value_or("")), "été défense");
    EXPECT_EQ(count(text_of(composed), "/FontFile2"), 0);
    EXPECT_EQ(count(text_of(composed), "/Subtype /Image"), 0);

    // Within a line the soft hyphens take no room: the word is as wide as without them.
    auto inked_right = [](const Bytes& pdf) {
        const auto page = pdfPage(pdf, 1, 150, 210, 10);
        int right = 0;
        for (int y = 0; page && y < page->height(); ++y)
            for (int x = 0; x < page->width(); ++x)
                if ((page->pixel(x, y) & 0xFF) < 128) right = std::max(right, x);
        return right;
    };
    const Bytes soft = written("de", "Fuß\u00ADball\u00ADfeld Ab\u00ADwehr");
    EXPECT_EQ(oneBlank(pdfText(soft, 1).value_or("")), "Fußballfeld Abwehr");
    EXPECT_NEAR(inked_right(soft), inked_right(written("de", "Fußballfeld Abwehr")), 1);

    // A paragraph of such words breaks at soft hyphens, each break showing
    // one. (A viewer joins the lines again, so the page's own text is read.)
    std::string words, plain;
    for (int i = 0; i < 12; ++i) {
        words += "Mann\u00ADschafts\u00ADauf\u00ADstel\u00ADlungs\u00ADbe\u00ADspre\u00ADchung\u00ADen ";
        plain += "Mannschaftsaufstellungsbesprechungen ";
    }
    PdfDocument pdf;
    pdf.setFont("Arial", 12);
    pdf.addPage();
    pdf.write(5, words);
    std::map<double, std::string> lines;  // by height on the page
    for (const Placed& run : placed(text_of(pdf.bytes()))) lines[-run.y] += run.text;
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (auto [y, line] : lines) {
        const bool last = y == lines.rbegin()->first;
        EXPECT_EQ(line.find('-'), last ? std::string::npos : line.size() - 1) << line;
        if (!last) line.pop_back();
        joined += line;
    }
    EXPECT_EQ(joined, oneBlank(plain));
}

// A font is loaded only for a character it has, and embedded only when a
// page shows text in it.
TEST(PdfDocumentTest, OnlyTheFontsAPageShowsAreEmbedded) {
    const struct {
        std::string text;
        int fonts;
        std::string font;
    } cases[] = {
        {"\u200B", 0, ""},                // a zero-width space shows nothing
        {"a\u200Db\u200Ec\uFEFF", 0, ""},  // nor do joiners, marks and a byte-order mark
        {"א", 1, "+LiberationSans"},      // a Hebrew letter loads no East Asian font
        {"ش", 1, "+DejaVuSans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string s = text_of(written("zh-CN", c.text));
        EXPECT_EQ(count(s, "/FontFile2"), c.fonts);
        EXPECT_EQ(count(s, "/Type /Font\n/BaseFont /HPDF"), c.fonts);
        if (!c.font.empty()) {
            EXPECT_NE(s.find(c.font), std::string::npos);
        }
    }
}

TEST(PdfDocumentTest, ACharacterNoFontHasIsReportedAndTakesNoRoom) {
    for (const std::u32string& lost : {std::u32string(U"\U0010FFFD"), std::u32string(U"🏀")}) {
        PdfDocument pdf;
        pdf.setFont("Arial", 12);
        pdf.addPage();
        const QString typed = QString::fromUcs4(lost.data(), 1);
        pdf.write(5, (QStringLiteral("a") + typed + "b" + typed + "c").toStdString());  // twice
        EXPECT_EQ(pdf.missingCharacters(), lost);
        const Bytes bytes = pdf.bytes().value_or(Bytes{});
        EXPECT_EQ(oneBlank(pdfText(bytes, 1).value_or("")), "abc");
        EXPECT_EQ(count(text_of(bytes), "/Subtype /Image"), 0);
    }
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

