#pragma once
// Board images saved into the sport folder, shared and deleted.
#include <string>

#include "platform/image/image.h"

namespace tavlo {

class SportsTavlo;

class BoardImages {
public:
    explicit BoardImages(SportsTavlo& app) : app(app) {}

    // The picture's size and the board point at its top-left pixel.
    static constexpr int width = 502, height = 769;
    static constexpr double left = -248, top = -355;

    // Dialog 202 closed with OK: the name is in `global_text_input`.
    void onCloseTextInput_Save();
    // Asks before replacing an image of that name; 0 saves, 1 saves and shares.
    void add_image_to_playbook(int action);
    // Draws the board with its banner, writes the JPEG, toasts and, for 1, shares.
    void do_it(int action);
    void share_the_damn_image(const std::string& path);

    // Saved images: list dialog 131, decode the chosen one, share its pixels.
    void imglist();
    void showSelectedImage(int row);
    void loadImage(const Image& picture);

    // Saved images: list dialog 140, delete the chosen one.
    void delimglist();
    void showSelectedImageDelete(int row);

    // The board drawn as a saved image is: white, the banner showing `name`.
    Image draw_board(const std::string& name);
    // The image file a typed name is saved to.
    std::string image_path(const std::string& typed) const;

private:
    // Lists the images of the sport folder into `imgArrayList`.
    void list_images();

    SportsTavlo& app;
};

}  // namespace tavlo
