// Coach plans: choosing saved images, the progress dialog, the notes asked in
// list order, the pages of the written PDF, the share, and the failure roads.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files/files.h"
#include "platform/image/image.h"
#include "tests/support/app_harness.h"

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
    std::string pdf_text(const std::string& name) {
        auto bytes = readBytesNow(file(name));
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    AppHarness h;
    SportsTavlo& app;
};

// Each page's note text (empty when it has none) with the width of the page's
// picture: a page's text is written before its picture in the file. Scanned
// by hand: the binary streams are too long for std::regex.
std::vector<std::pair<std::string, int>> pages_of(const std::string& pdf) {
    std::vector<std::pair<std::string, int>> pages;
    std::string note;
    int runs = 0;
    const std::string text_mark = " Td\n(", width_mark = "/Width ";
    std::size_t at = 0;
    while (true) {
        const auto text = pdf.find(text_mark, at), width = pdf.find(width_mark, at);
        if (text == std::string::npos && width == std::string::npos) break;
        if (width < text) {
            pages.emplace_back(note, std::atoi(pdf.c_str() + width + width_mark.size()));
            note.clear();
            runs = 0;
            at = width + 1;
            continue;
        }
        std::string run;
        auto i = text + text_mark.size();
        for (; i < pdf.size() && pdf[i] != ')'; ++i) {
            if (pdf[i] == '\\' && i + 1 < pdf.size()) ++i;
            run += pdf[i];
        }
        if (++runs > 2) note += run;  // the blanks and the address come first
        at = i;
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
        EXPECT_EQ(pages_of(pdf), (std::vector<std::pair<std::string, int>>{{"", 20}}));
        EXPECT_NE(pdf.find("/URI (https:\\057\\057www.sportstavlo.com)"), std::string::npos);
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
    EXPECT_EQ(pages_of(pdf_text("Notes.pdf")),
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
    h.dialogs.type(0, "\xE6\x88\x98\xE6\x9C\xAF \xE8\xAE\xA1\xE5\x88\x92");  // a CJK note
    h.drain();
    const std::string pdf = pdf_text("Board plan.pdf");
    // The whole board picture on each page; characters the core font lacks
    // come as small pictures of their own.
    std::vector<std::string> notes;
    for (const auto& [note, width] : pages_of(pdf))
        if (width == 502) notes.push_back(note);
    EXPECT_EQ(notes, (std::vector<std::string>{"Press high, then switch play.Second line.", " "}));
    EXPECT_EQ(pdf.find("(?) Tj"), std::string::npos);
    EXPECT_EQ(h.share.files().size(), 1u);
    EXPECT_FALSE(h.dialogs.isOpen(999));
}

}  // namespace
