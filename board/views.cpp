/*
 * Moves the board between views and swaps the background of its playing area. The view buttons
 * work out a target and hand it to tween_board, which animates app.myPlay; background fades
 * animate the nested area_mc instead, so the two do not compete for the same scale. A chosen
 * built-in variant goes from slide_play_area through fade_to, which fades out, to go_now, which
 * switches visibility and fades in. A custom picture is first decoded by load_background and
 * placed by imageLoaded3, then joins the same fade. load_generation_ lets a newer choice cancel an
 * older decode, and fading_ with rest_scale_ protects the area's resting scale.
 */
#include "board/views.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/sports_tavlo.h"
#include "platform/files/files.h"

namespace tavlo {

namespace {

constexpr const char* kVariantNames[3] = {"one", "two", "three"};
constexpr const char* kCustomName = "custom_background";
constexpr double kFadeOutSeconds = 0.3, kFadeInSeconds = 0.5;

}  // namespace

// --- the board's view ---------------------------------------------------------------

void Views::tween_board(std::optional<double> rotation, double scale, std::optional<double> x,
                        std::optional<double> y) {
    if (!app.myPlay) return;
    // Scale is always a target; rotation, x and y are added when given, so an empty argument
    // leaves that property out of the tween.
    std::vector<TweenTarget> targets{{Prop::Scale, scale}};
    if (rotation) targets.emplace_back(Prop::Rotation, *rotation);
    if (x) targets.emplace_back(Prop::X, *x);
    if (y) targets.emplace_back(Prop::Y, *y);
    app.tweens.to(*app.myPlay, view_seconds, std::move(targets), Ease::StrongEaseOut);
}

double Views::bounded_scale(double scale) const {
    // The limits follow the stage: a short side of 960 gives a fitted scale of 2 and so a range of
    // 0.2 to 40.
    double fitted = std::min(app.stage.stageWidth(), app.stage.stageHeight()) / 480;
    // Written as a negation so that not-a-number is caught along with zero. With a fitted scale of
    // 0 both limits would be 0, and Touch::onGesture divides by the board's scale.
    if (!(fitted > 0)) fitted = 1;
    return std::clamp(scale, min_zoom * fitted, max_zoom * fitted);
}

void Views::plus_zoom() {
    if (app.myPlay) tween_board({}, bounded_scale(1.2 * app.myPlay->scaleX()), {}, {});
}

void Views::minus_zoom() {
    // The steps are factors, so plus and minus do not cancel out: 1 goes to 1.2 and then to 0.96.
    if (app.myPlay) tween_board({}, bounded_scale(0.8 * app.myPlay->scaleX()), {}, {});
}

// Steps to the next quarter turn, not by 90 degrees: a board at 30 goes to 90. Repeated presses
// give 90, 180, -90 and 0, as negative angles fall into the last branch. The pieces get the
// opposite angle so that they stay upright.
void Views::rotate_zone() {
    if (!app.myPlay) return;
    const double r = app.myPlay->rotation();
    const double scale = app.myPlay->scaleX();
    if (r >= 0 && r < 90) {
        tween_board(90, scale, {}, {});
        app.touch.player_rotate(-90);
    } else if (r >= 90 && r < 180) {
        tween_board(180, scale, {}, {});
        app.touch.player_rotate(-180);
    } else if (r == 180) {
        // On clockwise to 270, which reads back as -90.
        tween_board(270, scale, {}, {});
        // 90 is the same direction as -270, the opposite of the board's target.
        app.touch.player_rotate(90);
    } else {
        tween_board(0, scale, {}, {});
        app.touch.player_rotate(0);
    }
}

// Centres the board with its 480 units across the stage's short side. On a tall stage the centre
// drops by half a toolbar unit: 480 by 800 with a unit of 40 gives scale 1 at (240, 420). A square
// stage matches neither branch and the view stays as it is.
void Views::expand_zone() {
    const double W = app.stage.stageWidth(), H = app.stage.stageHeight(), w = app.toolbar_unit;
    if (W > H) {
        tween_board(-90, H / 480, W / 2, H / 2);
        app.touch.player_rotate(90);
    } else if (H > W) {
        tween_board(0, W / 480, W / 2, H / 2 + w / 2);
        app.touch.player_rotate(0);
    }
}

void Views::zoom_zone() {
    const double W = app.stage.stageWidth(), H = app.stage.stageHeight(), w = app.toolbar_unit;
    if (W > H) tween_board({}, 1.8 * H / (480 - w), {}, {});
    else if (H > W) tween_board({}, 1.8 * W / 480, {}, {});
}

// Puts the board's origin on an edge of the stage instead of its centre: the top edge on a wide
// stage, the left edge on a tall one.
void Views::half_zone() {
    const double W = app.stage.stageWidth(), H = app.stage.stageHeight(), w = app.toolbar_unit;
    if (W > H) {
        tween_board(-180, 1.2 * H / (480 - w), W / 2, 0);
        app.touch.player_rotate(180);
    } else if (H > W) {
        tween_board(90, 1.4 * W / 480, 0, H / 2 + w / 2);
        app.touch.player_rotate(-90);
    }
}

// --- the playing area ----------------------------------------------------------------

Container* Views::area_mc() const { return app.myPlay ? app.myPlay->getChild<Container>("area_mc") : nullptr; }

Container* Views::current_area() const {
    Container* area = area_mc();
    return area ? area->getChild<Container>("current_area") : nullptr;
}

// Returns null for an index outside 0 to 2 as well as for a missing child, so callers test the
// pointer and not the index.
DisplayObject* Views::variant(int a) const {
    Container* current = current_area();
    return current && a >= 0 && a < 3 ? current->getChildByName(kVariantNames[a]) : nullptr;
}

// Index 3 is the custom picture because the three built-in variants come first and imageLoaded3
// removes whatever follows them before adding a new one.
DisplayObject* Views::custom_background() const {
    Container* current = current_area();
    return current ? current->getChildAt(3) : nullptr;
}

std::string Views::backgrounds_folder() const {
    return joinPath(app.sport_folder(), "backgrounds");
}

void Views::show_only(int a) {
    for (int i = 0; i < 3; ++i)
        if (DisplayObject* v = variant(i)) v->setVisible(i == a);
    if (DisplayObject* custom = custom_background()) custom->setVisible(a == 3);
}

void Views::area_menu() {
    const std::string folder = backgrounds_folder();
    createFolder(folder);
    // getfiles has to keep the order of the rows on screen, because slide_play_area later turns a
    // row number back into a file name through it.
    app.getfiles.clear();
    for (const FolderEntry& entry : listFolder(folder)) app.getfiles.push_back(entry.name);

    std::vector<std::string> rows;
    std::string title;
    if (app.sport == 2) {
        std::vector<std::string> more = app.ui.items("college_highschool");
        // A missing text becomes an empty row instead of being dropped. There must be exactly
        // three rows before the files, or the row numbers would point at the wrong entries.
        rows = {app.ui.get("pro_option"), more.size() > 0 ? more[0] : "", more.size() > 1 ? more[1] : ""};
        title = app.ui.get("change_court");
    } else if (app.sport == 5) {
        rows = {"Green", "White", "None"};
        title = app.ui.get("change_field");
    } else {
        std::vector<std::string> more = app.ui.items("dark_none");
        rows = {app.ui.get("light_option"), more.size() > 0 ? more[0] : "", more.size() > 1 ? more[1] : ""};
        title = app.ui.get(app.sport == 1 ? "change_rink" : "change_field");
    }
    rows.insert(rows.end(), app.getfiles.begin(), app.getfiles.end());
    app.dialogs.list(107, title, app.ui.get("select_the_background"), rows);
}

void Views::slide_play_area(int a) {
    if (a < 0) return;
    if (a >= 3) {
        // Row 3 is getfiles[0] and row 5 is getfiles[2]. selected_area is left alone here and
        // changes in imageLoaded3, so a picture that fails to decode does not disturb the current
        // choice.
        const std::size_t entry = std::size_t(a - 3);
        if (entry >= app.getfiles.size()) return;
        app.global_text_input = app.getfiles[entry];
        load_background(app.getfiles[entry], false);
        return;
    }
    if (a == app.selected_area) return;
    // A built-in choice outdates any custom background still loading.
    ++load_generation_;
    app.selected_area = a;
    app.settings.updateFile();
    fade_to(a);
}

void Views::fade_to(int a) {
    Container* area = area_mc();
    // If a second choice arrives while the area has shrunk to 0.95 of a resting scale of 1, b is
    // still 1. Reading scaleX at that moment would make the area a little smaller with each
    // interrupted fade.
    if (!area) return;
    // A fade that replaces one under way returns to the scale from before it.
    const double b = fading_ ? rest_scale_ : area->scaleX();
    rest_scale_ = b;
    fading_ = true;
    app.tweens.to(*area, kFadeOutSeconds, {{Prop::Scale, 0.9}, {Prop::Alpha, 0}}, Ease::CircEaseInOut,
                  [this, a, b] { go_now(a, b); });
}

void Views::go_now(int a, double b) {
    Container* area = area_mc();
    if (!area) return;
    DisplayObject* shown = a == 3 ? custom_background() : variant(a);
    if (!shown) {
        fading_ = false;
        return;
    }
    // Choosing another variant and then the first again before the fade-out ends finds the first
    // still visible. The jump to half size is then skipped and the area fades in from where it is.
    if (a == 3 || !shown->visible()) {
        area->setScale(0.5);
        area->setAlpha(0);
        show_only(a);
    }
    // A variant already showing still comes back from a fade that was cut short.
    app.tweens.to(*area, kFadeInSeconds, {{Prop::Scale, b}, {Prop::Alpha, 1}}, Ease::CircEaseInOut,
                  [this] { fading_ = false; });
}

void Views::load_background(const std::string& name, bool restoring) {
    // Each load takes a new number. If loads 4 and 5 are both pending, the result of 4 no longer
    // matches load_generation_ and is dropped, whichever finishes first.
    const std::uint64_t generation = ++load_generation_;
    std::weak_ptr<Container> alive = app.root;  // the main object goes with its root
    decodeImageFileAsync(joinPath(backgrounds_folder(), name),
                         [this, alive, generation, name, restoring](std::optional<Image> image) {
                             // The expiry test must come first: reading load_generation_ goes
                             // through this, which may be gone once the root is.
                             if (alive.expired() || generation != load_generation_) return;
                             if (image && !image->isNull() && image->width() > 0 && image->height() > 0) {
                                 // Set again because the shared text may have changed during
                                 // decoding, and imageLoaded3 takes the file name from it.
                                 app.global_text_input = name;
                                 imageLoaded3(*image);
                             } else if (restoring) {
                                 // A stored background that no longer decodes: the coach
                                 // gets the first variant back, as for a missing file.
                                 show_only(0);
                                 app.dialogs.toast(app.ui.get("cannot_load_bg"));
                                 app.selected_area = 0;
                                 app.settings.updateFile();
                             } else {
                                 // A failed pick from the menu changes neither the background on
                                 // show nor selected_area.
                                 imageLoadFailed();
                             }
                         });
}

void Views::imageLoaded3(const Image& image) {
    Container* current = current_area();
    DisplayObject* one = variant(0);
    // The width and height are divisors further down, so an empty image has to stop here, before
    // the selection changes.
    if (!current || !one || image.isNull() || image.width() <= 0 || image.height() <= 0) return;
    const std::string name = app.global_text_input;
    app.selected_area = 3;
    app.settings.updateFile(name);

    while (current->numChildren() > 3) current->removeChildAt(3);

    // Stretched over variant one's rectangle, whatever the picture's proportions,
    // and placed from that same rectangle, so size and corner never disagree.
    const Rect rect = one->getBounds(current);
    auto picture = std::make_shared<Bitmap>(image, true);
    picture->setName(kCustomName);
    // The axes scale separately: over a rectangle of 1000 by 500, a picture of 500 by 500 gets
    // scales of 2 and 1.
    picture->setScaleX(rect.width / image.width());
    picture->setScaleY(rect.height / image.height());
    picture->setPosition(rect.x, rect.y);
    // Stays hidden until go_now shows it, after the old view has faded out.
    picture->setVisible(false);
    picture->setMouseEnabled(false);
    current->addChild(picture);

    fade_to(3);
    app.settings.updateFile(name);
}

void Views::imageLoadFailed() {
    app.dialogs.toast("Can not load image, possibly in cloud or bad file type, try another.");
}

// Any stored number outside 0 to 3 counts as 0. A built-in variant is switched at once, while a
// stored picture still passes through load_background and its fade.
void Views::slide_play_area_file(int a, const std::string& filename) {
    if (a < 0 || a > 3) a = 0;
    app.selected_area = a;
    if (a < 3) {
        DisplayObject* v = variant(a);
        if (v && !v->visible()) show_only(a);
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (DisplayObject* v = variant(i)) v->setVisible(false);
    // Accepts a bare file name and nothing with a slash, so the joined path names an entry
    // directly in the backgrounds folder. An empty name or the text "null" counts as no picture.
    const bool plain = !filename.empty() && filename != "null" && filename != "." && filename != ".." &&
                       filename.find('/') == std::string::npos;
    const std::string path = joinPath(backgrounds_folder(), filename);
    if (plain && fileExists(path) && !isFolder(path)) {
        app.global_text_input = filename;
        load_background(filename, true);
        return;
    }
    // The same fallback as a failed decode in load_background: first variant, message, and
    // selected_area back to 0 before updateFile is called.
    show_only(0);
    app.dialogs.toast(app.ui.get("cannot_load_bg"));
    app.selected_area = 0;
    app.settings.updateFile();
}

}  // namespace tavlo
