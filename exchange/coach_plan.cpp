/*
 * Turns chosen board images into a PDF, one page per picture, and shares the written file. Control
 * passes through callbacks: the image choice, one decode per picture, an optional note dialog per
 * picture, the build on a worker, then the write. `app.selectedArray` keeps the order of choice
 * while `PDFMC` keeps the order in which decoding ended, so the notes are matched to pages by file
 * name. The callbacks hold a weak reference to `plan_` and do nothing once this object is gone.
 */
#include "exchange/coach_plan.h"

#include <algorithm>

#include "app/sports_tavlo.h"
#include "platform/pdf/pdf.h"

namespace tavlo {

// The token does two jobs: its existence shows that this object lives, and its value is the serial
// number of the latest plan, starting at 0 and raised by each `loadPDF`.
CoachPlan::CoachPlan(SportsTavlo& app) : app(app), plan_(std::make_shared<std::uint64_t>(0)) {}

// The worker finishes its job first; the completion it posts finds the token
// gone and does nothing.
CoachPlan::~CoachPlan() { plan_.reset(); }

std::string CoachPlan::plan_path(const std::string& plan_name) const {
    return app.export_path(plan_name, fixed_text::default_plan_name, ".pdf");
}

void CoachPlan::pdflist() {
    const std::string folder = app.sport_folder();
    createFolder(folder);
    app.getfiles.clear();
    for (const FolderEntry& entry : listFolder(folder))
        if (entry.name.find(".jpg") != std::string::npos) app.getfiles.push_back(entry.name);
    std::weak_ptr<std::uint64_t> alive = plan_;
    app.dialogs.multiSelect(app.ui.get("image_name"), app.getfiles, {}, {app.ui.get("answer_ok")}, DialogTheme::Dark,
                            [this, alive](int, const std::vector<bool>& ticks) {
                                if (alive.lock()) imageSelectHandler(ticks);
                            });
}

void CoachPlan::imageSelectHandler(const std::vector<bool>& ticks) {
    app.selectedArray.clear();
    // Stops at the shorter of the two lists, so a missing tick counts as not chosen and a surplus
    // one is ignored.
    for (std::size_t i = 0; i < app.getfiles.size() && i < ticks.size(); ++i)
        if (ticks[i]) app.selectedArray.push_back(app.getfiles[i]);
    if (app.selectedArray.empty()) {
        app.dialogs.toast(app.ui.get("please_select_one_image"));
        return;
    }
    app.dialogs.progress(999, fixed_text::plan_progress_title, fixed_text::plan_progress_message);
    // The lambda reads `app.selectedArray` when the delay ends, not when the call is scheduled.
    app.tweens.delayedCall(1, [this] { loadPDF(app.selectedArray); });
}

void CoachPlan::loadPDF(const std::vector<std::string>& names) {
    PDFMC.clear();
    // The expected count and the failure count are set before any decode starts, because each
    // completion compares against them to find out whether it is the last one.
    app.PDFcount = static_cast<int>(names.size());
    failed_ = 0;
    // A new plan: completions of an earlier one are dropped.
    const std::uint64_t serial = ++*plan_;
    std::weak_ptr<std::uint64_t> alive = plan_;
    // A photo is decoded no larger than its place on the page needs: ten of
    // a phone's at full size would take gigabytes.
    const PictureFit fit{PdfDocument::picturePixels(image_width), PdfDocument::picturePixels(image_height)};
    for (const std::string& name : names) {
        decodeImageFileAsync(joinPath(app.sport_folder(), name), fit,
                             [this, alive, serial, name](std::optional<Image> picture) {
                                 auto plan = alive.lock();
                                 // Two separate cases end here: the object is gone, or a newer
                                 // plan has raised the serial since this decode was started.
                                 if (!plan || *plan != serial) return;
                                 if (picture) loadPDFimage(name, *picture);
                                 else decode_failed();
                             });
    }
}

// Whichever completion comes last settles the plan. With three images, two decoded and one failed
// gives 1 + 2 = 3; if the failure comes last it is settled here, otherwise in `loadPDFimage`.
void CoachPlan::decode_failed() {
    app.dialogs.toast(fixed_text::background_load_error);
    ++failed_;
    // With every decode ended and one failed, no plan is built.
    if (failed_ + static_cast<int>(PDFMC.size()) == app.PDFcount) {
        PDFMC.clear();
        app.dialogs.hideProgress();
    }
}

void CoachPlan::loadPDFimage(const std::string& name, const Image& picture) {
    PDFMC.push_back({name, picture});
    if (failed_ + static_cast<int>(PDFMC.size()) < app.PDFcount) return;
    // This was the last decode, but an earlier one failed, so the pictures gathered so far are
    // dropped and the progress is closed.
    if (failed_ > 0) {
        PDFMC.clear();
        app.dialogs.hideProgress();
        return;
    }
    if (app.isNote) {
        app.noteArray.clear();
        addNotes();
    } else {
        buildPDF(PDFMC);
    }
}

// Asks for one note at a time. The size of `app.noteArray` is the index of the next image to ask
// about, and each closed dialog adds one entry and comes back here. With two images, sizes 0 and 1
// ask for a note and size 2 starts the build.
void CoachPlan::addNotes() {
    if (app.noteArray.size() < PDFMC.size() && app.noteArray.size() < app.selectedArray.size()) {
        getNote(app.selectedArray[app.noteArray.size()]);
        return;
    }
    buildPDF(PDFMC);
}

void CoachPlan::getNote(const std::string& name) {
    std::weak_ptr<std::uint64_t> alive = plan_;
    app.dialogs.textView(app.ui.get("note_for_text") + name, "", {app.ui.get("answer_ok")},
                         [this, alive](int, const std::string& text) {
                             if (alive.lock()) textViewAlert_closedHandler(text);
                         });
}

void CoachPlan::textViewAlert_closedHandler(const std::string& text) {
    app.noteArray.push_back(text);
    addNotes();
}

// Runs on the worker thread, so it is static and works from its arguments alone, without touching
// the app or this object. Gives nullopt when the PDF yields no bytes.
std::optional<CoachPlan::Document> CoachPlan::make_document(const std::vector<Picture>& images,
                                                            const std::vector<std::string>& notes, bool with_notes,
                                                            const std::string& language, const std::string& address) {
    PdfDocument pdf;
    pdf.setFont("Arial", font_size);
    pdf.setLanguage(language);
    for (std::size_t i = 0; i < images.size(); ++i) {
        pdf.addPage();
        pdf.image(images[i].picture, image_x, image_y, image_width, image_height);
        if (!address.empty()) pdf.link(0, 0, link_size, link_size, address);
        pdf.write(line_height, "     " + address);
        if (with_notes) {
            const std::string note = i < notes.size() ? notes[i] : std::string();
            // The line feeds push the note below the picture: 46 of 5 mm make 230 mm, while the
            // picture's lower edge lies at 7 + 220 = 227 mm. Changing the picture's height or the
            // line height means revisiting their number.
            pdf.write(line_height, std::string(note_line_feeds, '\n') + note);
        }
    }
    std::optional<Bytes> bytes = pdf.bytes();
    if (!bytes) return std::nullopt;
    return Document{std::move(*bytes), !pdf.missingCharacters().empty()};
}

void CoachPlan::buildPDF(const std::vector<Picture>& chosen) {
    // `chosen` is usually PDFMC itself, which is emptied below.
    const std::vector<Picture> images = chosen;
    // Each page gets the note asked under its picture's file name.
    std::vector<std::string> notes;
    if (app.isNote) {
        for (const Picture& image : images) {
            // If a was chosen before b but b was decoded first, the pages run b, a and take notes
            // 1 and 0. A name that isn't found gives an index equal to the list's size, and an
            // index past the notes gives an empty note.
            const auto at = std::find(app.selectedArray.begin(), app.selectedArray.end(), image.name);
            const auto index = static_cast<std::size_t>(at - app.selectedArray.begin());
            notes.push_back(index < app.noteArray.size() ? app.noteArray[index] : std::string());
        }
    }
    const std::string path = plan_path(app.global_text_input);
    const std::string title = app.global_text_input + ".pdf";
    createFolder(app.sport_folder());
    PDFMC.clear();

    // Carries the document from the job to its completion; both lambdas share ownership, so it
    // outlives this function.
    auto result = std::make_shared<std::optional<Document>>();
    if (!worker_) worker_ = std::make_unique<Worker>();
    std::weak_ptr<std::uint64_t> alive = plan_;
    // The job captures copies, with the note flag and the language read here on the calling side,
    // so later changes in the app don't reach a build under way.
    worker_->run(
        [result, images, notes, with_notes = app.isNote, language = app.mylang] {
            *result = make_document(images, notes, with_notes, language);
        },
        [this, alive, result, path, title] {
            if (!alive.lock()) return;
            // A plan that cannot be built or written closes the progress and says so.
            if (!*result) {
                app.dialogs.hideProgress();
                app.show_write_failure("write_failed");
                return;
            }
            const bool missing = (*result)->characters_missing;
            // The write ends later still, so its callback tests the token again before touching
            // the app. The progress stays up until then.
            writeBytes(path, std::move((*result)->bytes), [this, alive, path, title, missing](bool ok, const std::string&) {
                if (!alive.lock()) return;
                app.dialogs.hideProgress();
                if (!ok) {
                    app.show_write_failure("write_failed");
                    return;
                }
                if (missing) app.dialogs.toast(app.ui.get("characters_not_printed"));
                app.sharing.share_file(path, title, "application/pdf");
            });
        });
}

}  // namespace tavlo
