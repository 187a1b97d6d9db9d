#pragma once
// The coach-plan PDF made from saved board images: one A4 page per chosen
// image, each with an optional note, written into the sport folder and shared.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/image/image.h"
#include "platform/loop/loop.h"

namespace tavlo {

class SportsTavlo;

class CoachPlan {
public:
    explicit CoachPlan(SportsTavlo& app);
    ~CoachPlan();
    CoachPlan(const CoachPlan&) = delete;
    CoachPlan& operator=(const CoachPlan&) = delete;

    // The maker's web site, the build setting TAVLO_WEB_ADDRESS: the link of
    // every page and the text of its address line; empty for neither.
    static constexpr const char* web_address = TAVLO_WEB_ADDRESS;
    // The page's parts, in millimetres.
    static constexpr double image_x = 15, image_y = 7, image_width = 160, image_height = 220;
    static constexpr double link_size = 50, line_height = 5, font_size = 12;
    static constexpr int note_line_feeds = 46;

    // A decoded plan picture and the file it came from.
    struct Picture {
        std::string name;
        Image picture;
    };
    // The decoded pictures of the plan under way, in the order their decoding
    // ended; each no larger than its place on the page needs.
    std::vector<Picture> PDFMC;

    // Dialog 208 closed with OK: the plan name is in `global_text_input`.
    void pdflist();
    // The image choice closed with one tick state per offered row.
    void imageSelectHandler(const std::vector<bool>& ticks);
    void loadPDF(const std::vector<std::string>& names);
    void loadPDFimage(const std::string& name, const Image& picture);
    void addNotes();
    void getNote(const std::string& name);
    void textViewAlert_closedHandler(const std::string& text);
    // Builds the document on a worker, then writes it and shares the file.
    void buildPDF(const std::vector<Picture>& images);

    // The plan file for a plan name.
    std::string plan_path(const std::string& plan_name) const;
    // A plan as bytes, and whether some characters of its notes are in no
    // installed font (they are left out).
    struct Document {
        Bytes bytes;
        bool characters_missing = false;
    };
    // One page per picture, `notes` (empty without notes) matched by position,
    // written in `language` (a language code).
    static std::optional<Document> make_document(const std::vector<Picture>& images,
                                                 const std::vector<std::string>& notes, bool with_notes,
                                                 const std::string& language, const std::string& address = web_address);

private:
    void decode_failed();

    SportsTavlo& app;
    // Tells late completions whether this object and its plan are still there.
    std::shared_ptr<std::uint64_t> plan_;
    int failed_ = 0;
    std::unique_ptr<Worker> worker_;
};

}  // namespace tavlo
