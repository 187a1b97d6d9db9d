#pragma once
// Views of the playing area and its backgrounds.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/image/image.h"

namespace tavlo {

class SportsTavlo;

class Views {
public:
    explicit Views(SportsTavlo& app) : app(app) {}

    // View buttons: each a 0.6 s strong ease-out tween of the board.
    void plus_zoom();
    void minus_zoom();
    void rotate_zone();
    void expand_zone();
    void zoom_zone();
    void half_zone();

    // Backgrounds.
    void area_menu();
    // Row of list 107: 0..2 a built-in variant, 3 on a custom background.
    void slide_play_area(int a);
    // Restores the stored choice at start, without fades.
    void slide_play_area_file(int a, const std::string& filename);
    void imageLoaded3(const Image& image);
    void imageLoadFailed();
    // Fades variant a (3: the custom background) in, back to the area scale b.
    void go_now(int a, double b);

    // The folder of custom backgrounds inside the sport folder.
    std::string backgrounds_folder() const;
    // `current_area`, `area_mc` and a variant of the playing area.
    Container* current_area() const;
    Container* area_mc() const;
    DisplayObject* variant(int a) const;
    // The custom background shown or hidden as the fourth child of `current_area`.
    DisplayObject* custom_background() const;

    static constexpr double view_seconds = 0.6;

    // The zooms a coach can reach, in times the board's fitted scale (the short
    // side of the stage across the field). The view buttons, a double tap and
    // two fingers stop there, and a play's stored view is held to it.
    static constexpr double min_zoom = 0.1, max_zoom = 20;
    double bounded_scale(double scale) const;

private:
    void tween_board(std::optional<double> rotation, double scale, std::optional<double> x,
                     std::optional<double> y);
    // Fades the area out and then shows variant a.
    void fade_to(int a);
    // Loads a file of the backgrounds folder; `restoring` when it is the stored choice at start.
    void load_background(const std::string& name, bool restoring);
    // Variant a shows, the other variants and any custom background hide.
    void show_only(int a);

    SportsTavlo& app;
    std::uint64_t load_generation_ = 0;  // only the newest load may land
    bool fading_ = false;
    double rest_scale_ = 1;  // the area's scale before a fade began
};

}  // namespace tavlo
