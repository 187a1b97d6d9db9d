// Coach plans: choosing saved images, the progress dialog, the notes asked in
// list order, the pages of the written PDF, the share, and the failure roads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "platform/files/files.h"
#include "lang/languages.h"
#include "lang/tables.h"
#include "platform/image/image.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/app_harness.h"

// After the app's headers: Qt's keywords (emit) clash with their names.
#include <QBuffer>
#include <QImage>
#include <QImageWriter>

using namespace tavlo;
using Kind = FakeDialogs::Kind;

namespace {

class CoachPlanTest : public ::testing::Test {
protected:
    CoachPlanTest() : app(h.start()) { createFolder(folder()); }

    std::string folder() const { return joinPath(documentsDirectory(), app.create_sport_folder); }
    std::string file(const std::string& name) const { return joinPath(folder(), name); }

    // A saved board image; its width tells the pages apart.
    void save_image(const std::string& name, int width) {
        Image picture(width, 12);
        picture.fill(0xFF2060A0);
        ASSERT_TRUE(writeBytesNow(file(name), encodeJpeg(picture, 90)));
    }
    // Dialog 208 closed with OK, then the image choice closed with `ticks`.
    void choose(const std::string& plan_name, const std::vector<bool>& ticks) {
        app.router.popontop(208, "1", plan_name);
        h.drain();
        ASSERT_NE(h.dialogs.latest(Kind::MultiSelect), nullptr);
        h.dialogs.tick(0, ticks);
        h.drain();
    }
    void load_after_a_second() {
        h.advance(1.1);
        h.drain();
    }
    Bytes pdf_bytes(const std::string& name) { return readBytesNow(file(name)).value_or(Bytes{}); }
    std::string pdf_text(const std::string& name) {
        const Bytes bytes = pdf_bytes(name);
        return std::string(bytes.begin(), bytes.end());
    }

    AppHarness h;
    SportsTavlo& app;
};

// Each page's note (empty when it has none), as a viewer extracts it from
// below the picture, with the width of the page's picture: the pictures
// follow the pages' order in the file.
int count_of(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (auto at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

std::vector<std::pair<std::string, int>> pages_of(const Bytes& pdf) {
    const std::string s(pdf.begin(), pdf.end());
    std::vector<int> widths;
    const std::string width_mark = "/Width ";
    for (auto at = s.find(width_mark); at != std::string::npos; at = s.find(width_mark, at + 1))
        widths.push_back(std::atoi(s.c_str() + at + width_mark.size()));
    std::vector<std::pair<std::string, int>> pages;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        const double below_picture = CoachPlan::image_y + CoachPlan::image_height;
        pages.emplace_back(oneBlank(pdfText(pdf, static_cast<int>(i) + 1, below_picture).value_or("?")), widths[i]);
    }
    return pages;
}

TEST_F(CoachPlanTest, TheChoiceOffersTheSavedImagesUntickedInADarkListWithOk) {
    save_image("Corner.jpg", 10);
    save_image("Press.jpg", 20);
    ASSERT_TRUE(writeBytesNow(file("old plan.pdf"), {1}));
    app.router.popontop(208, "1", "Week");
    h.drain();
    const auto* list = h.dialogs.latest(Kind::MultiSelect);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title, "Image name");
    EXPECT_EQ(list->rows, (std::vector<std::string>{"Corner.jpg", "Press.jpg"}));
    EXPECT_EQ(list->buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(list->theme, DialogTheme::Dark);
    for (std::size_t i = 0; i < list->ticks.size(); ++i) EXPECT_FALSE(list->ticks[i]);
}

TEST_F(CoachPlanTest, NothingTickedToastsAndWritesNothing) {
    save_image("Corner.jpg", 10);
    choose("Week", {false});
    load_after_a_second();
    EXPECT_EQ(h.dialogs.lastToast(), "Please select at least one image");
    EXPECT_EQ(h.dialogs.latestWithId(999), nullptr);
    EXPECT_FALSE(fileExists(file("Week.pdf")));
    EXPECT_TRUE(app.selectedArray.empty());
}

TEST_F(CoachPlanTest, APlanIsWrittenUnderItsNameReplacingAnOldOneAndShared) {
    struct Case {
        std::string typed, file;
    };
    const Case cases[] = {
        {"", "Sports Tavlo PDF.pdf"},  // the router's name for an empty text
        {"Week 3", "Week 3.pdf"},
        {"../up", plainFileName("../up") + ".pdf"},  // stays inside the sport folder
    };
    save_image("Corner.jpg", 10);
    save_image("Press.jpg", 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        h.share.clear();
        ASSERT_TRUE(writeBytesNow(file(c.file), {'o', 'l', 'd'}));
        choose(c.typed, {false, true});
        EXPECT_EQ(app.selectedArray, (std::vector<std::string>{"Press.jpg"}));
        ASSERT_TRUE(h.dialogs.isOpen(999));
        const auto* progress = h.dialogs.latestWithId(999);
        EXPECT_EQ(progress->title, "Hang tight");
        EXPECT_EQ(progress->message, "This can take up to a minute...");
        EXPECT_TRUE(h.share.files().empty());

        load_after_a_second();
        const std::string pdf = pdf_text(c.file);
        ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
        EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
        EXPECT_EQ(pages_of(pdf_bytes(c.file)), (std::vector<std::pair<std::string, int>>{{"", 20}}));
        // The build's web address, by default none: no link, only blanks.
        EXPECT_EQ(pdf.find("/URI") != std::string::npos, !std::string(CoachPlan::web_address).empty());
        EXPECT_EQ(oneBlank(pdfText(pdf_bytes(c.file), 1, 0, CoachPlan::image_y).value_or("?")),
                  CoachPlan::web_address);
        EXPECT_FALSE(h.dialogs.isOpen(999));
        EXPECT_TRUE(app.coach_plan.PDFMC.empty());
        ASSERT_EQ(h.share.files().size(), 1u);
        EXPECT_EQ(h.share.files()[0].path, file(c.file));
        EXPECT_EQ(h.share.files()[0].title, (c.typed.empty() ? "Sports Tavlo PDF" : c.typed) + ".pdf");
        EXPECT_EQ(h.share.files()[0].mime, "application/pdf");
    }
    EXPECT_FALSE(fileExists(joinPath(documentsDirectory(), "up.pdf")));
}

TEST_F(CoachPlanTest, NotesAreAskedInListOrderAndEachLandsOnThePageOfItsImage) {
    save_image("A.jpg", 10);
    save_image("B.jpg", 20);
    save_image("C.jpg", 30);
    app.isNote = true;
    app.global_text_input = "Notes";
    app.selectedArray = {"A.jpg", "B.jpg", "C.jpg"};
    app.PDFcount = 3;
    app.dialogs.progress(999, "Hang tight", "This can take up to a minute...");
    // The decodes end in the reverse order, so the pages do too.
    for (auto [name, width] : {std::pair{"C.jpg", 30}, {"B.jpg", 20}, {"A.jpg", 10}})
        app.coach_plan.loadPDFimage(name, *decodeImageFile(file(name)));
    h.drain();

    const char* notes[] = {"press high", "", "switch play"};  // the second left empty
    for (int i = 0; i < 3; ++i) {
        const auto* view = h.dialogs.latest(Kind::TextView);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->title, std::string("Note for ") + app.selectedArray[i]);
        EXPECT_EQ(view->buttons, (std::vector<std::string>{"OK"}));
        EXPECT_TRUE(h.dialogs.isOpen(999));  // stays up while the notes are asked
        EXPECT_FALSE(fileExists(file("Notes.pdf")));
        h.dialogs.type(0, notes[i]);
        h.drain();
    }
    EXPECT_EQ(app.noteArray, (std::vector<std::string>{"press high", "", "switch play"}));
    EXPECT_EQ(pages_of(pdf_bytes("Notes.pdf")),
              (std::vector<std::pair<std::string, int>>{{"switch play", 30}, {"", 20}, {"press high", 10}}));
    EXPECT_FALSE(h.dialogs.isOpen(999));
    EXPECT_EQ(h.share.files().size(), 1u);
}

TEST_F(CoachPlanTest, AnImageThatCannotBeDecodedToastsClosesTheProgressAndWritesNoPlan) {
    save_image("Good.jpg", 10);
    ASSERT_TRUE(writeBytesNow(file("Bad.jpg"), {'n', 'o', 't'}));
    ASSERT_TRUE(writeBytesNow(file("Worse.jpg"), {}));
    choose("Week", {true, true, true});
    load_after_a_second();
    int toasts = 0;
    for (const std::string& toast : h.dialogs.toasts())
        toasts += toast == "Can not load image, possibly in cloud or bad file type, try another.";
    EXPECT_EQ(toasts, 2);
    EXPECT_FALSE(h.dialogs.isOpen(999));
    EXPECT_FALSE(fileExists(file("Week.pdf")));
    EXPECT_TRUE(h.share.files().empty());
    EXPECT_TRUE(app.coach_plan.PDFMC.empty());
}

TEST_F(CoachPlanTest, APlanThatCannotBeWrittenClosesTheProgressSaysSoAndSharesNothing) {
    save_image("Good.jpg", 10);
    ASSERT_TRUE(createFolder(file("Week.pdf") + "/inside"));  // a folder where the plan should go
    choose("Week", {true});
    ASSERT_TRUE(h.dialogs.isOpen(999));
    load_after_a_second();
    EXPECT_FALSE(h.dialogs.isOpen(999));
    EXPECT_EQ(h.dialogs.failureMessage(), "The file could not be written");
    EXPECT_TRUE(h.share.files().empty());
    EXPECT_TRUE(isFolder(file("Week.pdf") + "/inside"));
}

// A phone's photo in the sport folder: kept and embedded only as large as
// its place on the page needs at 300 pixels per inch, and as a JPEG.
TEST_F(CoachPlanTest, APhotoIsKeptAndEmbeddedAtWhatItsPlaceOnThePageNeeds) {
    QImage grain(600, 400, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < grain.height(); ++y)
        for (int x = 0; x < grain.width(); ++x) grain.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(grain.scaled(6000, 4000)));
    ASSERT_TRUE(writeBytesNow(file("Photo.jpg"), Bytes(jpeg.begin(), jpeg.end())));
    save_image("Board.jpg", 502);

    app.isNote = true;
    choose("Photos", {true, true});
    load_after_a_second();
    ASSERT_EQ(app.coach_plan.PDFMC.size(), 2u);  // kept while the notes are asked
    std::map<std::string, std::pair<int, int>> kept;
    for (const CoachPlan::Picture& p : app.coach_plan.PDFMC) kept[p.name] = {p.picture.width(), p.picture.height()};
    EXPECT_EQ(kept["Photo.jpg"], std::make_pair(1890, 2598));  // 160 x 220 mm at 300 ppi
    EXPECT_EQ(kept["Board.jpg"], std::make_pair(502, 12));     // a smaller picture stays as it is
    for (int i = 0; i < 2; ++i) {
        h.dialogs.type(0, "");
        h.drain();
    }
    const std::string pdf = pdf_text("Photos.pdf");
    EXPECT_NE(pdf.find("/Height 2598\n/Width 1890"), std::string::npos);
    EXPECT_NE(pdf.find("/Width 502\n/Height 12"), std::string::npos);
    EXPECT_EQ(count_of(pdf, "/DCTDecode"), 1);  // the photo; the board image is kept lossless
    EXPECT_EQ(h.share.files().size(), 1u);
}

// A note character that no installed font has is left out of the plan, and
// one toast says so; the plan is written and shared all the same.
TEST_F(CoachPlanTest, CharactersNoFontHasAreToldInOneToast) {
    const struct {
        std::string note, printed;
        bool toast;
    } cases[] = {
        {"Ball 🏀 und 🏀 Korb", "Ball und Korb", true},
        {"Ball und Korb", "Ball und Korb", false},
    };
    save_image("Corner.jpg", 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        h.share.clear();
        const std::size_t toasts_before = h.dialogs.toasts().size();
        app.isNote = true;
        choose("Week", {true});
        load_after_a_second();
        h.dialogs.type(0, c.note);
        h.drain();
        EXPECT_EQ(pages_of(pdf_bytes("Week.pdf")), (std::vector<std::pair<std::string, int>>{{c.printed, 10}}));
        std::vector<std::string> toasts(h.dialogs.toasts().begin() + toasts_before, h.dialogs.toasts().end());
        EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{"Some characters could not be printed"}
                                  : std::vector<std::string>{});
        EXPECT_EQ(h.share.files().size(), 1u);
        EXPECT_FALSE(h.dialogs.isOpen(999));
    }
}

}  // namespace

namespace {

TEST_F(CoachPlanTest, SavedBoardImagesMakeFullPagesWithTheirNotesInAnyScript) {
    for (const char* name : {"Kick-off", "Corner"}) {
        app.handle_share_num = 0;
        app.router.popontop(202, "1", name);
        h.drain();
    }
    app.isNote = true;
    choose("Board plan", {true, true});
    load_after_a_second();
    h.dialogs.type(0, "Press high, then switch play.\nSecond line.");
    h.drain();
    h.dialogs.type(0, "战术 计划");  // a CJK note
    h.drain();
    // The whole board picture on each page, and the notes as text below it.
    std::vector<std::string> notes;
    for (const auto& [note, width] : pages_of(pdf_bytes("Board plan.pdf")))
        if (width == 502) notes.push_back(note);
    EXPECT_EQ(notes, (std::vector<std::string>{"Press high, then switch play. Second line.",
                                               "战术 计划"}));
    EXPECT_EQ(h.share.files().size(), 1u);
    EXPECT_FALSE(h.dialogs.isOpen(999));
}

}  // namespace

namespace {

// The plan's page as written, without the app: one picture the size of a
// board image, filled red.
Bytes one_page(const std::string& note, const std::string& language, const std::string& address = "") {
    Image red(502, 769);
    red.fill(0xFFFF0000);
    const auto plan = CoachPlan::make_document({{"Red.jpg", red}}, {note}, true, language, address);
    return plan ? plan->bytes : Bytes{};
}

TEST(CoachPlanPageTest, TheAddressLineStandsAboveThePictureAndTheNoteBelowIt) {
    for (const std::string address : {"", "https://example.org/plans"}) {
        SCOPED_TRACE(address);
        const Bytes pdf = one_page("press high", "en", address);
        const std::string s(pdf.begin(), pdf.end());
        // With no address, no link and an address line of blanks.
        EXPECT_EQ(s.find("/URI") != std::string::npos, !address.empty());
        if (!address.empty()) {
            EXPECT_NE(s.find("/URI (https:\\057\\057example.org\\057plans)"), std::string::npos);
        }
        const double top = CoachPlan::image_y, bottom = CoachPlan::image_y + CoachPlan::image_height;
        EXPECT_EQ(oneBlank(pdfText(pdf, 1, 0, top).value_or("?")), address);
        EXPECT_EQ(oneBlank(pdfText(pdf, 1, bottom).value_or("?")), "press high");

        const int dpi = 100;
        const auto page = pdfPage(pdf, 1, dpi);
        ASSERT_TRUE(page);
        auto px = [&](double mm) { return static_cast<int>(std::lround(mm * dpi / 25.4)); };
        // Inside the picture every pixel is the picture's own red, printed in grey.
        std::set<std::uint32_t> inside;
        for (int y = px(top + 0.5); y < px(bottom - 0.5); ++y)
            for (int x = px(CoachPlan::image_x + 0.5); x < px(CoachPlan::image_x + CoachPlan::image_width - 0.5); ++x)
                inside.insert(page->pixel(x, y) & 0xFF);
        EXPECT_EQ(inside.size(), 1u);
        // The address line is printed, and only above the picture.
        int inked = 0;
        for (int y = 0; y < px(top - 0.5); ++y)
            for (int x = 0; x < page->width(); ++x) inked += (page->pixel(x, y) & 0xFF) < 128;
        EXPECT_EQ(inked > 0, !address.empty());
    }
}

TEST(CoachPlanPageTest, ANoteLongerThanThePageGoesOnOntoTheNextPage) {
    std::string note;
    for (int i = 1; i <= 20; ++i) note += "line " + std::to_string(i) + "\n";
    const Bytes pdf = one_page(note, "en");
    const std::string s(pdf.begin(), pdf.end());
    EXPECT_NE(s.find("/Count 2"), std::string::npos);
    const std::string first = oneBlank(pdfText(pdf, 1, CoachPlan::image_y + CoachPlan::image_height).value_or(""));
    const std::string second = oneBlank(pdfText(pdf, 2).value_or(""));
    EXPECT_EQ(first + " " + second, oneBlank(note));
    EXPECT_EQ(first.rfind("line 1 ", 0), 0u);
    EXPECT_EQ(second.rfind("line ", 0), 0u);
}

// The note of each language, from the language's own table, and a note that
// mixes scripts, come out of the plan as the very text typed, with no
// character drawn as a picture.
TEST(CoachPlanPageTest, NotesInEveryLanguageAreTextAViewerFinds) {
    std::vector<std::pair<std::string, std::string>> notes;  // language, note
    for (std::size_t row = 0; row < Languages::language_count; ++row) {
        std::string note;
        for (const char* key : {"add_note_text", "please_select_one_image", "reset_everything"})
            for (const UiTextEntry& entry : Languages::table_of_row(row).texts)
                if (entry.key == key) note += (note.empty() ? "" : " ") + std::string(entry.text);
        notes.emplace_back(Languages::code_of_row(row), note);
    }
    notes.emplace_back("en",
                       "Press – “Dvořák” €5, 전술 戦術 プラン 战术");
    for (const auto& [language, note] : notes) {
        SCOPED_TRACE(language + ": " + note);
        const Bytes pdf = one_page(note, language);
        const std::string s(pdf.begin(), pdf.end());
        EXPECT_EQ(oneBlank(pdfText(pdf, 1, CoachPlan::image_y + CoachPlan::image_height).value_or("?")), note);
        EXPECT_EQ(s.find("/Subtype /Image"), s.rfind("/Subtype /Image"));  // the board picture alone
    }
}

}  // namespace
