/*
 * Draws the board into a JPEG in the sport folder, and offers the saved images for sharing or
 * deletion. A save goes from the typed name, through a check for an existing file, to `do_it`,
 * which draws, encodes and writes. Both list dialogs are filled from `app.imgArrayList`, and the
 * row handlers index that same list, so it has to stay unchanged between showing a dialog and
 * handling its row.
 */
#include "exchange/board_images.h"

#include <memory>

#include "app/sports_tavlo.h"
#include "platform/files/files.h"

namespace tavlo {

namespace {

// What a name that leaves nothing usable as a file name is saved under.
constexpr const char* fallback_name = "image";

}  // namespace

std::string BoardImages::image_path(const std::string& typed) const {
    return app.export_path(typed, fallback_name, ".jpg");
}

void BoardImages::onCloseTextInput_Save() {
    if (app.global_text_input.empty()) {
        app.dialogs.toast(app.ui.get("not_saved_name"));
        return;
    }
    add_image_to_playbook(app.handle_share_num);
}

void BoardImages::add_image_to_playbook(int action) {
    // With a file of that name present nothing is drawn yet: the action waits in `app.newE` while
    // alert 102 asks about replacing it.
    if (fileExists(image_path(app.global_text_input))) {
        app.newE = action;
        app.dialogs.alert(102, app.ui.get("iexists"), app.ui.get("owimage"),
                          {app.ui.get("answer_no"), app.ui.get("answer_yes")});
        return;
    }
    do_it(action);
}

Image BoardImages::draw_board(const std::string& name) {
    Container& board = *app.myPlay;
    auto* banner = board.getChild<Container>("bannerPB");
    auto* field = banner ? banner->getChild<TextField>("play_name") : nullptr;
    if (field) field->setText(name);
    if (banner) banner->setVisible(true);

    // JPEG has no alpha, so the picture gets its white ground from a sheet laid
    // under the board for the length of the drawing.
    auto ground = std::make_shared<Shape>();
    ground->graphics().beginFill(0xFFFFFF);
    // The sheet reaches one unit past the picture on each side, from (-249, -356) with a size of
    // 504 by 771, so the outermost pixels are fully covered too.
    ground->graphics().drawRect(left - 1, top - 1, width + 2, height + 2);
    ground->graphics().endFill();
    board.addChildAt(ground, 0);
    // Shifts the board so that its point (-248, -355) lands on pixel (0, 0); the board's origin
    // lands on (248, 355).
    const Matrix to_picture{1, 0, 0, 1, -left, -top};
    Image picture = renderToImage(board, width, height, to_picture, Quality::Best);
    board.removeChild(ground.get());

    // The banner ends up hidden whatever its state was before the drawing; its text keeps the
    // name.
    if (banner) banner->setVisible(false);
    return picture;
}

void BoardImages::do_it(int action) {
    const std::string name = app.global_text_input;
    app.hcsettings_mc->setVisible(false);
    const Image picture = draw_board(name);

    createFolder(app.sport_folder());
    const std::string path = image_path(name);
    if (!writeBytesNow(path, encodeJpeg(picture, 100))) {
        app.show_write_failure("write_failed");
        return;
    }

    app.dialogs.toast(app.ui.get("image_saved") + " " + app.create_sport_folder + " " + app.ui.get("my_folder"));
    // Reached only after the write has succeeded, so the shared path holds the new picture.
    if (action == 1) share_the_damn_image(path);
}

void BoardImages::share_the_damn_image(const std::string& path) {
    app.sharing.share_file(path, app.global_text_input + ".jpg", "image/jpeg");
}

void BoardImages::list_images() {
    const std::string folder = app.sport_folder();
    createFolder(folder);
    app.imgArrayList.clear();
    for (const FolderEntry& entry : listFolder(folder))
        if (entry.name.find(".jpg") != std::string::npos) app.imgArrayList.push_back(entry.name);
}

void BoardImages::imglist() {
    list_images();
    app.dialogs.list(131, app.ui.get("image_text"), app.ui.get("choose_image_for_pdf"), app.imgArrayList);
}

void BoardImages::showSelectedImage(int row) {
    // The sign is tested before the cast, since a negative row would turn into a huge unsigned
    // index.
    if (row < 0 || static_cast<std::size_t>(row) >= app.imgArrayList.size()) return;
    decodeImageFileAsync(joinPath(app.sport_folder(), app.imgArrayList[row]), [this](std::optional<Image> picture) {
        if (picture) loadImage(*picture);
        else app.dialogs.toast(fixed_text::background_load_error);
    });
}

void BoardImages::loadImage(const Image& picture) { app.sharing.share_picture(picture); }

void BoardImages::delimglist() {
    list_images();
    app.dialogs.list(140, app.ui.get("image_text"), fixed_text::delete_image_message, app.imgArrayList);
}

void BoardImages::showSelectedImageDelete(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= app.imgArrayList.size()) return;
    const std::string path = joinPath(app.sport_folder(), app.imgArrayList[row]);
    // A file that is already gone, or a folder of that name, is left without a word.
    if (!fileExists(path) || isFolder(path) || !removeFile(path)) return;
    app.dialogs.toast(fixed_text::image_deleted);
}

}  // namespace tavlo
