#pragma once
// Board images saved into the sport folder, shared and deleted.

namespace tavlo {

class SportsTavlo;

class BoardImages {
public:
    explicit BoardImages(SportsTavlo& app) : app(app) {}
    void onCloseTextInput_Save() {}
    void do_it(int) {}
    void imglist() {}
    void delimglist() {}
    void showSelectedImage(int) {}
    void showSelectedImageDelete(int) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
