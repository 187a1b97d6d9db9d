/*
 * Builds the display trees of the toolbar, the sub-menu strip, the options menu and the board from
 * static tables of artwork groups and text fields. A table row becomes an object placed by the
 * corner of its box, and the public functions nest these objects under the names that lookups
 * depend on. The order of adding is the drawing order, so rows and calls can't be swapped freely.
 * The board follows from a sport number, which picks the field art, the piece family and how many
 * players show. The menu adds a timeline: a renderer slides its parts while frame scripts stop it
 * and switch visibility.
 */
#include "symbols/screen.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/sport_config.h"
#include "symbols/pieces.h"

namespace tavlo {

namespace {

// Bits to be joined with |. The joined value is a plain unsigned, not a Flags, which is why Art
// stores its flags as unsigned.
enum Flags : unsigned {
    Plain = 0,
    Hidden = 1,   // hidden at start
    NoInput = 2,  // never the target of a touch (highlights drawn over buttons)
    Unnamed = 4,  // a part of the drawing the code never addresses
    AsClip = 8,   // a one-frame clip holding the drawing
};

// One group of a control file, with the top-left corner of its box.
struct Art {
    const char* id;
    double x, y;
    unsigned flags = Plain;
};

// A text field made in a rectangle of the artwork.
struct Field {
    // Rows are aggregates filled in member order, so a row that needs `bold` must also spell out
    // `text` and `input` before it.
    const char* name;
    double x, y, w, h;
    double size;
    std::uint32_t color;
    TextAlign align;
    const char* text = "";
    bool input = false;
    bool bold = false;
};

struct Page {
    const char* name;
    const char* file;
    double x;
    bool clip;
    std::vector<Art> arts;      // in drawing order
    std::vector<Field> fields;  // over the drawing
};

std::string ui(const char* file) { return std::string(":/assets/ui/") + file; }

// A group made with its origin at its box corner and placed there.
DisplayPtr make_art(const std::string& file, const Art& a) {
    // The drawing is shifted by minus its corner and the object is then placed at that corner, so
    // the two cancel on screen while x and y become meaningful. The group at (6, 22) is drawn from
    // (0, 0) of its own object, which stands at (6, 22).
    auto v = std::make_shared<Vector>(file, a.id, Point{-a.x, -a.y});
    DisplayPtr obj = v;
    if (a.flags & AsClip) {
        // A drawing inside a clip is a plain shape: the clip decides about input.
        v->setMouseEnabled(false);
        auto clip = std::make_shared<Clip>(1);
        clip->addChild(v);
        // From here on `obj` is the clip, so position, name, visibility and input flags go to the
        // clip and the drawing inside stays nameless.
        obj = clip;
    }
    obj->setPosition(a.x, a.y);
    // Leaving a part unnamed also keeps lookups unambiguous: on `text_sub` the drawn box and the
    // text field share the id `user_text`, and a search by name must find the field.
    if (!(a.flags & Unnamed)) obj->setName(a.id);
    if (a.flags & (NoInput | Unnamed)) obj->setMouseEnabled(false);
    if (a.flags & Hidden) obj->setVisible(false);
    return obj;
}

std::shared_ptr<TextField> make_field(const Field& f) {
    auto t = std::make_shared<TextField>();
    t->setName(f.name);
    t->setPosition(f.x, f.y);
    t->setBoxSize(f.w, f.h);
    // The format takes bold before alignment, the reverse of their order in Field.
    t->setFormat({"Liberation Sans", f.size, f.color, f.bold, f.align});
    t->setInput(f.input);
    t->setText(f.text);
    return t;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

// `tool_hl` stands second so that it is drawn over the background but under the buttons. It starts
// on the corner of `marker_select`, (0, 0).
const std::vector<Art>& toolbar_arts() {
    static const std::vector<Art> arts = {
        {"BG", 0, 0},
        {"tool_hl", 0, 0, NoInput},
        {"marker_select", 0, 0},
        {"move_select", 60, 0},
        {"text_select", 120, 0},
        {"doodle_select", 180, 0},
        {"open_menu", 240, 0},
        {"playbook_btn", 360, 0},
        {"opt_menu", 420, 0},
    };
    return arts;
}

// Coordinates are local to a page, and the page's own x is added by its place in `tabs`:
// `record_btn` at 370 on the page at 480 stands at 850. Parts that take turns share a corner, such
// as `play_btn` and `pause_btn` at (318, 56), and one of them starts hidden. The table is built on
// the first call and lives until the program ends, so callers may keep references into it.
const std::vector<Page>& pages() {
    static const std::vector<Page> table = {
        {"move_sub", "tab_area.svg", 0, false,
         {{"page_bg", 0, 0, Unnamed},
          {"plus_btn", 6, 22},
          {"minus_btn", 70, 22},
          {"neutral_zone_btn", 150, 22},
          {"reset_play_area", 214, 22},
          {"reset_rink_btn2", 278, 22},
          {"half_zone", 342, 22},
          {"area_select", 414, 22}},
         {}},
        {"play_sub", "tab_players.svg", 480, false,
         {{"page_bg", 0, 0, Unnamed},
          {"playernumber", 6, 4},
          {"scale_up", 58, 4},
          {"add_objects", 110, 4},
          {"add_balls", 162, 4},
          {"add_refs", 214, 4},
          {"team_color", 266, 4},
          {"letter", 318, 4},
          {"text_hl", 318, 4, Hidden | NoInput},
          {"libero", 422, 4, Hidden},
          {"add_frame", 6, 56},
          {"remove_frame", 58, 56},
          {"back_frame", 110, 56},
          {"counter", 162, 56, Unnamed},
          {"forward_frame", 266, 56},
          {"play_btn", 318, 56},
          {"pause_btn", 318, 56, Hidden},
          {"record_btn", 370, 56},
          {"timer_btn", 422, 56}},
         {{"current", 170, 68, 38, 28, 20, kWhite, TextAlign::Right, "0"},
          {"total", 220, 68, 38, 28, 20, 0x8FA6C8, TextAlign::Left, "0"}}},
        {"text_sub", "tab_text.svg", 960, true,
         {{"page_bg", 0, 0, Unnamed},
          {"user_text", 6, 4, Unnamed},  // the input box; the field goes inside
          {"clear_btn", 370, 4},
          {"add_text", 422, 4},
          {"set_text", 6, 56},
          {"picker1", 58, 56},
          {"undo_btn", 370, 56},
          {"delete_btn", 422, 56}},
         {{"user_text", 48, 14, 310, 32, 22, 0x13233F, TextAlign::Left, "", true},
          {"line_thick", 16, 83, 32, 20, 16, kWhite, TextAlign::Center, "5"}}},
        {"tool_sub", "tab_draw.svg", 1440, true,
         {{"page_bg", 0, 0, Unnamed},
          {"high_light", 6, 4, NoInput},
          {"doodle", 6, 4},
          {"doodle_dot", 58, 4},
          {"doodle_dashed", 110, 4},
          {"serpent_btn", 162, 4},
          {"line_btn", 214, 4},
          {"double_line", 266, 4},
          {"dashed_line", 318, 4},
          {"dot_line", 370, 4},
          {"connected_btn", 422, 4},
          {"square_btn", 6, 56},
          {"circle_btn", 58, 56},
          {"add_arrow", 110, 56},
          {"arrow_hl", 110, 56, Hidden | NoInput},
          {"add_block", 162, 56},
          {"block_hl", 162, 56, Hidden | NoInput},
          {"set_line", 214, 56},
          {"picker1", 266, 56},
          {"undo", 370, 56},
          {"delete_btn", 422, 56}},
         {{"line_thick", 224, 82, 32, 20, 16, kWhite, TextAlign::Center, "3"}}},
    };
    return table;
}

std::shared_ptr<Container> make_page(const Page& p) {
    std::string file = ui(p.file);
    std::shared_ptr<Container> page;
    if (p.clip) {
        auto clip = std::make_shared<Clip>(1);
        // The script holds a raw pointer because the clip owns the script; a shared pointer to the
        // clip in there would keep the clip alive for good.
        Clip* self = clip.get();
        clip->addFrameScript(1, [self] {
            // The field is looked up when the frame runs, not here, since the page has no children
            // yet at this point. The null check lets a page without `line_thick` pass.
            if (auto* f = self->getChildByName("line_thick")) f->setMouseEnabled(false);
        });
        page = clip;
    } else {
        page = std::make_shared<Container>();
    }
    page->setName(p.name);
    page->setX(p.x);
    for (const Art& a : p.arts) page->addChild(make_art(file, a));
    for (const Field& f : p.fields) page->addChild(make_field(f));
    return page;
}

// --- options menu -----------------------------------------------------------

// How far right of its resting place the menu's content stands: out of view
// beyond the stage's right edge when closed, sliding in and out.
constexpr double kMenuOut = 260;

// Gives the slide offset for a frame. Opening runs over 22 steps: frame 12 has t = 11/22 = 0.5 and
// an offset of 260 * 0.125 = 32.5, and by frame 15 only about 12.5 is left. Closing runs over 7
// steps: frame 27 has t = 4/7 and an offset of about 85, and the last frame, 30, has t = 1 and the
// full 260, so wrapping to frame 1 makes no jump.
double menu_offset(int frame) {
    if (frame <= kMenuClosedFrame) return kMenuOut;
    if (frame < kMenuOpenFrame) {
        // Without the cast this would be an integer division, giving 0 for every frame of the
        // opening.
        double t = double(frame - kMenuClosedFrame) / (kMenuOpenFrame - kMenuClosedFrame);
        return kMenuOut * std::pow(1 - t, 3);  // ease out
    }
    if (frame == kMenuOpenFrame) return 0;
    double t = double(frame - kMenuOpenFrame) / (kMenuFrames - kMenuOpenFrame);
    return kMenuOut * t * t;  // ease in
}

// The entries that appear and disappear together with `mybg`. Each name must also be a row of
// menu_arts(), because make_menu() uses the result of the lookup without a null check.
const char* const kMenuButtons[] = {"new_btn", "save_btn", "share_btn", "delete_btn", "options_btn", "language_btn"};

// Rows of buttons are 52 apart, and the label rows in make_menu() step by the same 52; change both
// together. The negative x values put the menu to the left of its origin.
const std::vector<Art>& menu_arts() {
    static const std::vector<Art> arts = {
        {"mybg", -244, 0, AsClip},
        {"new_btn", -236, 18},
        {"save_btn", -236, 70},
        {"share_btn", -236, 122},
        {"delete_btn", -236, 174},
        {"options_btn", -236, 226},
        {"language_btn", -236, 278},
        {"import_btn", -236, 330},
    };
    return arts;
}

// These stand on the same corner as the English label container, (-184, 25). They have to be
// clips, as make_menu() fetches each one as a Container to turn off input on its children.
const std::vector<Art>& menu_label_clips() {
    static const std::vector<Art> arts = {
        {"chinas_mc", -184, 25, AsClip | Hidden},
        {"chinat_mc", -184, 25, AsClip | Hidden},
        {"japan_mc", -184, 25, AsClip | Hidden},
        {"korea_lang", -184, 25, AsClip | Hidden},
    };
    return arts;
}

// --- board ------------------------------------------------------------------

struct FieldArt {
    int sport;
    double left, top;  // the art's top-left corner in its own units
    // Group ids inside the art file, bottom layer first.
    std::vector<const char*> groups;
};

const std::vector<FieldArt>& field_arts() {
    static const std::vector<FieldArt> table = {
        {0, -516, -800, {"grass", "lines", "spots", "goals"}},
        {1, -516, -800, {"arena", "boards", "ice_lines"}},
        {2, -516, -800, {"apron", "floor", "lines", "hoops"}},
        {3, -516, -800, {"turf", "lines", "spots", "goals"}},
        {5, -575, -1250, {"grass", "lines", "numbers", "goalposts"}},
        {9, -516, -850, {"grass", "lines", "posts"}},
        {11, -516, -930, {"free_zone", "court", "lines", "net"}},
        {14, -516, -1000, {"grass", "lines", "cones"}},
    };
    return table;
}

// Finds the art row by a linear search. The fallback is the row of sport 0, so a sport without a
// row gets that row's corner, groups and, through `art.sport`, its files.
const FieldArt& field_art(int sport) {
    for (const FieldArt& f : field_arts())
        if (f.sport == sport) return f;
    return field_arts().front();  // sports without field art of their own
}

// Where a custom background's top-left corner goes inside `current_area`; the
// variants share that corner, so such a background covers variant `one`.
Point variant_corner(int sport) { return sport == 5 ? Point{-1.1, 2.2} : Point{-14.45, 0}; }

std::shared_ptr<Container> make_variant(const char* name, int sport) {
    const FieldArt& art = field_art(sport);
    // The number comes from the row found, not from the argument, so that a sport on the fallback
    // row names files that go with that row's groups.
    std::string file = ":/assets/fields/sport" + std::to_string(art.sport) + "_" + name + ".svg";
    Point corner = variant_corner(sport);
    // Moves the art's top-left corner onto the variant corner. For sport 0 the shift is (-14.45 +
    // 516, 0 + 800) = (501.55, 800), which takes (-516, -800) to (-14.45, 0).
    Point shift{corner.x - art.left, corner.y - art.top};
    auto variant = std::make_shared<Container>();
    variant->setName(name);
    for (const char* g : art.groups) variant->addChild(std::make_shared<Vector>(file, g, shift));
    // Gets the same shift as the visible groups, so it stays aligned with them; it is found by
    // name and is not among the row's groups.
    auto coverage = std::make_shared<Vector>(file, "coverage", shift);
    coverage->setName("coverage");
    coverage->setVisible(false);
    variant->addChild(coverage);
    return variant;
}

std::shared_ptr<Container> make_area(int sport) {
    const FieldArt& art = field_art(sport);
    Point corner = variant_corner(sport);
    auto current = std::make_shared<Container>();
    current->setName("current_area");
    current->setScale(kPiecesLayerScale);
    // The field's middle on the area's origin.
    current->setPosition(-(corner.x - art.left) * kPiecesLayerScale, -(corner.y - art.top) * kPiecesLayerScale);
    current->addChild(make_variant("one", sport));
    for (const char* name : {"two", "three"}) current->addChild(make_variant(name, sport))->setVisible(false);
    auto area = std::make_shared<Container>();
    area->setName("area_mc");
    area->addChild(current);
    return area;
}

// Players per team that the sport shows at start.
int players_per_team(int sport) {
    const SportConfig* row = sport_config(sport);
    // Without a config row all 15 players made for a team count as shown.
    return row ? row->num_players : 15;
}

void add_piece(Container& layer, const char* symbol, const std::string& name, Point at, bool shown,
               const std::string& letter) {
    auto piece = make_symbol(symbol);
    piece->setName(name);
    piece->setPosition(at.x, at.y);
    piece->setVisible(shown);
    // The letter's field is either a direct child or sits inside `textHolder`; when there is a
    // holder, its field wins. A symbol with neither ends up with a null `field`, and the letter is
    // dropped.
    auto* field = dynamic_cast<TextField*>(piece->getChildByName("position"));
    if (auto* holder = piece->getChild<Container>("textHolder")) field = holder->getChild<TextField>("position");
    if (field) field->setText(letter);
    layer.addChild(piece);
}

// Makes both piece families for every sport and only varies visibility, so names and child indexes
// don't depend on the sport. On return, children 0 to 14 are b1 to b15, 15 to 29 are r1 to r15, 30
// and 31 the two lines, 32 to 42 bb1 to bb11, 43 to 53 rr1 to rr11, then rr12 and bb12: 56 in all.
// Reordering the calls shifts these indexes.
std::shared_ptr<Container> make_pieces_layer(int sport) {
    auto layer = std::make_shared<Container>();
    layer->setName("myPlayers");
    bool five = sport == 5;
    int count = players_per_team(sport);
    // Players stand in the bench columns beside the field until a line-up
    // places them; each carries its number.
    for (int team = 0; team < 2; ++team) {
        for (int k = 1; k <= 15; ++k) {
            // Number 6 is the reference row and higher numbers stand further up. The first team
            // runs from y 895.3 for number 1 to -309.4 for number 15, the second from 912.8 to the
            // same -309.4, because its step is slightly larger.
            Point at = team == 0 ? Point{-425.7, 465.05 - 86.05 * (k - 6)} : Point{407.45, 476.3 - 87.3 * (k - 6)};
            // With a count of 6 numbers 1 to 6 show, but in sport 2 only 2 to 6. Sport 5 shows
            // none of this family.
            bool shown = !five && k <= count && !(sport == 2 && k == 1);
            add_piece(*layer, team == 0 ? "player" : "player2", (team == 0 ? "b" : "r") + std::to_string(k), at,
                      shown, std::to_string(k));
        }
    }
    // Line of scrimmage and first-down line, across the whole field.
    add_piece(*layer, "redline", "redline", {-527.7, 10}, false, "");
    add_piece(*layer, "yellowline", "yellowline", {-527.7, 210}, false, "");
    // Places one piece of the sport 5 family in a row, 40 apart: number 1 at x -220, number 11 at
    // 180, number 12 at 220. Number 12 stays hidden even in sport 5.
    auto sport5 = [&](int team, int k) {
        Point at{-220 + 40.0 * (k - 1), team == 0 ? -20.0 : 40.0};
        add_piece(*layer, team == 0 ? "fbx" : "fbo", (team == 0 ? "bb" : "rr") + std::to_string(k), at,
                  five && k <= 11, "");
    };
    for (int team = 0; team < 2; ++team)
        for (int k = 1; k <= 11; ++k) sport5(team, k);
    // Number 12 is added after both rows, and for the second team first, which puts rr12 just
    // before bb12 in the child order.
    sport5(1, 12);
    sport5(0, 12);
    return layer;
}

// A drawing layer over the whole drawing area, with its fixed bottom child: a
// clear rectangle over the area, so that a touch anywhere on it reaches the
// layer (through the rectangle, which the eraser also follows).
std::shared_ptr<Container> make_drawing_layer(const char* name) {
    auto layer = std::make_shared<Container>();
    layer->setName(name);
    layer->setPosition(-kDrawingWidth / 2, -kDrawingHeight / 2);
    auto pad = std::make_shared<Shape>();
    pad->graphics().beginFill(0x000000, 0);
    pad->graphics().drawRect(0, 0, kDrawingWidth, kDrawingHeight);
    pad->graphics().endFill();
    layer->addChild(pad);
    return layer;
}

std::shared_ptr<Container> make_banner() {
    auto banner = std::make_shared<Container>();
    banner->setName("bannerPB");
    // Drawn without a shift, so the art keeps the coordinates of its file, and the field below is
    // placed in those same coordinates.
    auto art = std::make_shared<Vector>(ui("banner.svg"), "bannerPB");
    art->setMouseEnabled(false);
    banner->addChild(art);
    banner->addChild(make_field({"play_name", -202, -349, 446, 30, 22, kWhite, TextAlign::Left, "", false, true}));
    banner->setVisible(false);
    return banner;
}

}  // namespace

std::shared_ptr<Container> make_toolbar() {
    auto bar = std::make_shared<Container>();
    bar->setName("color1");
    std::string file = ui("toolbar.svg");
    for (const Art& a : toolbar_arts()) bar->addChild(make_art(file, a));
    return bar;
}

std::shared_ptr<Container> make_tab_sub() {
    // Pages lie side by side in `tabs`, one container below the strip, so the pages can be moved
    // sideways without touching the strip's own place: `tabs` at x -960 would bring `text_sub` to
    // the strip's left edge.
    auto tabs = std::make_shared<Container>();
    tabs->setName("tabs");
    for (const Page& p : pages()) tabs->addChild(make_page(p));
    auto strip = std::make_shared<Container>();
    strip->setName("tab_sub");
    strip->setY(60);
    strip->addChild(tabs);
    return strip;
}

std::shared_ptr<Clip> make_menu() {
    auto menu = std::make_shared<Clip>(kMenuFrames);
    menu->setName("hcsettings_mc");
    std::string file = ui("menu.svg");

    // A copy of the card that carries the slide while the real one is hidden.
    auto card = make_art(file, {"mybg", -244, 0, Unnamed | Hidden});
    menu->addChild(card);
    for (const Art& a : menu_arts()) menu->addChild(make_art(file, a));

    auto english = std::make_shared<Clip>(1);
    english->setName("myenglish_mc");
    english->setPosition(-184, 25);
    const char* labels[][2] = {{"new1", "New"},         {"save1", "Save"},       {"share1", "Share"},
                               {"delete1", "Delete"}, {"options1", "Options"}, {"language_text", "Language"}};
    // The container stands at y 25 and each field 3 below its row, so a label starts 10 below the
    // top of its button: the second at 25 + 52 + 3 = 80, with the button at 70.
    double row = 0;
    for (auto& [name, text] : labels) {
        english->addChild(make_field({name, 0, row + 3, 160, 32, 20, kWhite, TextAlign::Left, text}));
        row += 52;
    }
    menu->addChild(english);
    for (const Art& a : menu_label_clips()) menu->addChild(make_art(file, a));

    // Every part slides by the same offset from the place it was made at.
    std::vector<std::pair<DisplayObject*, double>> homes;
    // Must run after the last child is added and before anything is moved: a child added later
    // would not slide, and an offset already applied would be taken for the resting place. The raw
    // pointers hold as long as the menu keeps these children.
    for (const auto& c : menu->children()) homes.emplace_back(c.get(), c->x());
    DisplayObject* ghost = card.get();
    menu->setFrameRenderer([homes, ghost](Clip&, int frame) {
        double dx = menu_offset(frame);
        // Set from the resting place each time rather than moved by a step, so no error builds up
        // and frames may be drawn in any order.
        for (auto& [obj, x] : homes) obj->setX(x + dx);
        // The copy shows in frames 2 to 14 and 24 to 30, the real card in 15 to 23, so one of the
        // two is seen at every frame except the closed one.
        ghost->setVisible(frame != kMenuClosedFrame && (frame < kMenuShowFrame || frame >= kMenuHideFrame));
    });

    Clip* self = menu.get();
    auto show_entries = [self](bool shown) {
        for (const char* name : kMenuButtons) self->getChildByName(name)->setVisible(shown);
        self->getChildByName("mybg")->setVisible(shown);
    };
    // The drawn words of every language, with everything inside them.
    auto quiet = [](Container* labels) {
        // Input is turned off on the container, on its children as a whole and on each child by
        // itself.
        labels->setMouseEnabled(false);
        labels->setMouseChildren(false);
        for (const auto& c : labels->children()) c->setMouseEnabled(false);
    };
    auto quiet_labels = [self, quiet] { quiet(self->getChild<Container>("myenglish_mc")); };
    auto quiet_label_clips = [self, quiet] {
        for (const Art& a : menu_label_clips()) quiet(self->getChild<Container>(a.id));
    };
    // Playback that runs past the last frame comes back here and halts, which ends the closing
    // slide.
    menu->addFrameScript(kMenuClosedFrame, [self, show_entries, quiet_labels, quiet_label_clips] {
        self->stop();
        show_entries(false);
        quiet_label_clips();
        quiet_labels();
    });
    menu->addFrameScript(kMenuShowFrame, [show_entries] { show_entries(true); });
    menu->addFrameScript(kMenuOpenFrame, [self, quiet_labels] {
        self->stop();
        quiet_labels();
    });
    menu->addFrameScript(kMenuHideFrame, [show_entries] { show_entries(false); });
    // Closed from the start, before the first frame runs its script.
    menu->getChildByName("mybg")->setVisible(false);
    for (const char* name : kMenuButtons) menu->getChildByName(name)->setVisible(false);
    // The same offset that menu_offset() gives for frame 1, so the first rendered frame moves
    // nothing.
    for (auto& [obj, x] : homes) obj->setX(x + kMenuOut);
    return menu;
}

// Stacks the board from bottom to top: field, keyframe picture, strokes, pieces, text labels,
// banner. Pieces therefore cover strokes, and labels cover pieces.
std::shared_ptr<Container> make_board(int sport) {
    auto board = std::make_shared<Container>();
    board->setName("myPlay");
    board->addChild(make_area(sport));
    // The keyframe picture: shown faintly under the live drawing, never touched.
    auto pictures = std::make_shared<Container>();
    pictures->setName("aniTavlo");
    // The same corner as the two drawing layers, so that a picture of the drawing area falls
    // exactly on the strokes it shows.
    pictures->setPosition(-kDrawingWidth / 2, -kDrawingHeight / 2);
    pictures->setAlpha(0.3);
    pictures->setMouseEnabled(false);
    pictures->setMouseChildren(false);
    board->addChild(pictures);
    board->addChild(make_drawing_layer("myTavlo"));
    board->addChild(make_pieces_layer(sport));
    board->addChild(make_drawing_layer("myText"));
    board->addChild(make_banner());
    return board;
}

}  // namespace tavlo
