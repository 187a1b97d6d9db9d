/*
 * Keeps the options as one comma-joined record in a key-value store and carries them out on the
 * board, the device and the other owners. At start-up getValue opens the store, copies the record
 * into the app's members and then runs the effects. Later the options dialog changes the same
 * members, runs their effects and has updateFile write the whole record again. Rotation has its
 * own path: change_rotate installs the listener, onAccelUpdate compares the stage with the last
 * fit, and fit_board moves the board when they differ.
 */
#include "app/settings.h"

#include <algorithm>

#include "app/sports_tavlo.h"

namespace tavlo {

namespace {

const char* word(bool on) { return on ? "true" : "false"; }

// Exact match only: a name in other letter case or with a stray space is refused, and getValue
// then leaves the team's color text as it was.
bool known_color(const std::string& name) {
    const auto& names = UiText::english_colors();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The field variant of field 11: "0" to "3" exactly, else nothing.
std::optional<int> area_of(const std::string& text) {
    // The length test refuses "" and "12"; for "2" the subtraction '2' - '0' gives 2.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return text[0] - '0';
    return std::nullopt;
}

}  // namespace

// Splits at every comma first and repairs the file name afterwards. Text without a comma, even
// empty text, gives one field, and a record shorter than 24 fields is returned short, so callers
// must check an index before using it.
std::vector<std::string> settings_fields(const std::string& record) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = record.find(',', start);
        fields.push_back(record.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    constexpr std::size_t file_field = 17;
    // The record has no escape for commas, so the surplus count tells how many pieces the file
    // name was cut into. With "a,b,c.png" there are 26 pieces and a surplus of 2: pieces 18 and 19
    // are joined to 17 again and erased, and piece 20 moves back to index 18.
    if (fields.size() > Settings::field_count) {
        const std::size_t surplus = fields.size() - Settings::field_count;
        std::string name = fields[file_field];
        for (std::size_t i = 1; i <= surplus; ++i) name += "," + fields[file_field + i];
        fields[file_field] = name;
        fields.erase(fields.begin() + file_field + 1, fields.begin() + file_field + 1 + surplus);
    }
    return fields;
}

Settings::Settings(SportsTavlo& app) : app(app) {}

Settings::~Settings() = default;

// Background, in order of choice: the given file name, then the remembered custom one while the
// field variant is 3, else the word "null".
std::string Settings::record(const std::optional<std::string>& file_name) const {
    std::string background = "null";
    if (file_name) background = *file_name;
    else if (app.selected_area == 3 && !custom_background.empty()) background = custom_background;
    // A field is known only by its position, and getValue reads by the same numbers, so nothing
    // may be inserted or removed here. The fixed words at 8, 9, 13, 18 and 21 hold their places to
    // keep the later indexes right. Field 5 is written but not read back by getValue.
    const std::string fields[field_count] = {
        word(app.isvibration),
        word(app.isrotate),
        word(app.isfullscreen),
        word(app.isplaylines),
        word(app.iscoverage),
        rotate_orientation,
        app.team1_color_text,
        app.team2_color_text,
        "false",
        "true",
        app.mylang,
        std::to_string(app.selected_area),
        word(app.istriangle),
        "false",
        word(app.istransform),
        word(app.issnap),
        word(app.isdrawmove),
        background,
        "false",
        word(app.isdrawtext),
        word(app.isfbrotate),
        "false",
        word(app.recordAudio),
        word(app.isNote),
    };
    std::string text = fields[0];
    for (std::size_t i = 1; i < field_count; ++i) text += "," + fields[i];
    return text;
}

std::optional<std::string> Settings::saved() const {
    if (!store_) return std::nullopt;
    return store_->get(record_key);
}

// The name is remembered before the store is checked, so a background shown before getValue is not
// lost to later records.
void Settings::updateFile(const std::optional<std::string>& file_name) {
    if (file_name) custom_background = *file_name;
    if (!store_) return;
    store_->set(record_key, record(file_name));
}

void Settings::getValue() {
    if (app.sport == 5) {
        if (auto* red = app.myPlayers->getChildByName("redline")) {
            red->setVisible(true);
            red->addEventListener(EventType::MouseDown, &app.touch, &Touch::dragHandler);
        }
        if (auto* yellow = app.myPlayers->getChildByName("yellowline")) {
            yellow->setVisible(true);
            yellow->addEventListener(EventType::MouseDown, &app.touch, &Touch::dragHandler2);
        }
    }

    store_ = std::make_unique<Store>(store_name, app.storage_folder());
    // A record that did not reach the disk stays in memory and is written again
    // at the next change; the coach hears of it once until a write succeeds.
    store_->setWriteListener([this, alive = std::weak_ptr<bool>(alive_)](bool ok) {
        // alive_ is declared after store_ and so is destroyed first: a write reported while the
        // store is being destroyed finds it expired and touches no member.
        if (alive.expired()) return;
        if (!ok && !failure_told_) app.show_write_failure("settings_not_saved");
        failure_told_ = !ok;
    });
    const std::optional<std::string> stored = store_->get(record_key);
    // Without a record only the language is chosen, from the device; the other options keep the
    // values they already have.
    if (!stored) {
        app.languages.set_langugage(Languages::code_for_system(app.device.languageCode()));
        return;
    }
    const std::vector<std::string> f = settings_fields(*stored);
    // A missing field or an unexpected word matches neither test, so short or damaged records
    // leave the member concerned unchanged.
    auto has = [&](std::size_t i) { return i < f.size(); };
    auto is = [&](std::size_t i, const char* w) { return has(i) && f[i] == w; };

    // Everything into the state first, so the rewrites below write what was read.
    if (is(0, "false")) app.isvibration = false;
    if (is(1, "false")) app.isrotate = false;
    if (is(2, "true")) app.isfullscreen = true;
    if (is(3, "false")) app.isplaylines = false;
    if (is(4, "true")) app.iscoverage = true;
    if (has(6) && known_color(f[6])) app.team1_color_text = f[6];
    if (has(7) && known_color(f[7])) app.team2_color_text = f[7];
    if (has(10)) app.mylang = f[10];
    const std::optional<int> area = has(11) ? area_of(f[11]) : std::nullopt;
    const std::string background = has(17) ? f[17] : "null";
    // A bad field 11 skips the background too, and the field is not shown again further down. The
    // custom name is set along with variant 3 because record() needs both to write field 17 back.
    if (area) {
        app.selected_area = *area;
        if (*area == 3) custom_background = background;
    }
    if (is(12, "true")) app.istriangle = true;
    if (is(14, "true")) app.istransform = true;
    if (is(15, "true")) app.issnap = true;
    if (is(16, "true")) app.isdrawmove = true;
    if (is(19, "true")) app.isdrawtext = true;
    if (is(20, "true")) app.isfbrotate = true;
    if (is(23, "true")) app.isNote = true;
    // Field 22 is not read: recording audio is asked for anew at every launch.

    // Then the effects, in this order.
    if (is(2, "true")) change_fullscreen();
    if (is(3, "false")) app.letters.change_playlines();
    if (is(4, "true")) app.letters.change_coverage();
    // A record too short to hold field 10 falls back to the device's language, as on a first run.
    app.languages.set_langugage(has(10) ? f[10] : Languages::code_for_system(app.device.languageCode()));
    if (area) app.views.slide_play_area_file(*area, background);
    if (is(12, "true")) app.letters.change_triangles();
    if (has(6)) app.letters.handle_team_color_file(0, f[6]);
    if (has(7)) app.letters.handle_team_color_file(1, f[7]);
}

void Settings::open_options_dialog() {
    app.menus.animate_hc_hide();
    const UiText& ui = app.ui;
    // Rows and ticks are matched by index, here and again in multiSelect_closedHandler, so a new
    // row must be added at the same place in all three.
    std::vector<std::string> rows{ui.get("vibration_text"),    ui.get("rotation_text"), ui.get("fullscreen_text"),
                                  ui.get("transform_text"),    ui.get("draw_move"),     ui.get("textdraw_text"),
                                  ui.get("record_audio_text"), ui.get("add_note_text")};
    std::vector<bool> ticks{app.isvibration, app.isrotate,    app.isfullscreen, app.istransform,
                            app.isdrawmove,  app.isdrawtext,  app.recordAudio,  app.isNote};
    // The sport's own rows follow the eight common ones: coverage is row 8 for sport 2, while
    // sport 5 has rows 8 to 11.
    if (app.sport == 2) {
        rows.push_back(ui.get("coverage_text"));
        ticks.push_back(app.iscoverage);
    }
    if (app.sport == 5) {
        for (const char* key : {"playlines_text", "triangle_text", "snap_grid", "rotfbplayer_text"})
            rows.push_back(ui.get(key));
        for (bool on : {app.isplaylines, app.istriangle, app.issnap, app.isfbrotate}) ticks.push_back(on);
    }
    std::weak_ptr<bool> alive = alive_;
    app.dialogs.multiSelect(ui.get("options_text"), rows, ticks, {ui.get("answer_ok")},
                            [this, alive](int button, const std::vector<bool>& closed) {
                                if (alive.lock()) multiSelect_closedHandler(button, closed);
                            });
}

// The button is ignored and the ticks alone decide. Effects run for unchanged options too, so each
// must bear being applied twice.
void Settings::multiSelect_closedHandler(int, const std::vector<bool>& ticks) {
    // A row the dialog did not report keeps its option as it is.
    auto row = [&](std::size_t i, bool current) { return i < ticks.size() ? static_cast<bool>(ticks[i]) : current; };
    app.isvibration = row(0, app.isvibration);
    // The old value is kept because the next line overwrites it, and only a change from off to on
    // calls for an update by hand.
    const bool rotated = app.isrotate;
    app.isrotate = row(1, app.isrotate);
    change_rotate();
    // Switched on again: a phone's sensor reports at once, a desktop window only
    // when resized, so the stage's present shape counts as the first update.
    if (app.isrotate && !rotated) onAccelUpdate(AccelerometerReading{});
    app.isfullscreen = row(2, app.isfullscreen);
    change_fullscreen();
    app.istransform = row(3, app.istransform);
    app.isdrawmove = row(4, app.isdrawmove);
    // The same rule as the draw tool's double tap, without its toast.
    app.toolbar.apply_draw_move();
    app.isdrawtext = row(5, app.isdrawtext);
    app.recordAudio = row(6, app.recordAudio);
    app.isNote = row(7, app.isNote);
    if (app.sport == 5) {
        app.isplaylines = row(8, app.isplaylines);
        app.letters.change_playlines();
        app.istriangle = row(9, app.istriangle);
        app.letters.change_triangles();
        app.issnap = row(10, app.issnap);
        app.isfbrotate = row(11, app.isfbrotate);
    } else if (app.sport == 2) {
        app.iscoverage = row(8, app.iscoverage);
        app.letters.change_coverage();
    }
    // Written once, after all rows, so the record also holds the orientation that change_rotate
    // has just taken.
    updateFile();
}

void Settings::change_rotate() {
    Device& device = app.device;
    rotate_orientation = device.orientation();
    // Updates keep coming with Rotation off, for the right-edge buttons only: a
    // phone's stage then keeps its size, but a desktop window can still be resized.
    std::weak_ptr<bool> alive = alive_;
    device.setAccelerometerListener([this, alive](const AccelerometerReading& r) {
        if (alive.lock()) onAccelUpdate(r);
    });
    // With Rotation off the stage is held at the orientation read above, the one the device has at
    // this moment.
    if (!app.isrotate) {
        device.setAutoOrients(false);
        device.setOrientation(rotate_orientation);
        return;
    }
    device.setAspectRatio(AspectRatio::Any);
    device.setAutoOrients(true);
}

// The reading itself is not used; it is only the signal to compare the stage's size. When neither
// size nor turn has changed, nothing is moved.
void Settings::onAccelUpdate(const AccelerometerReading&) {
    const double width = app.stage.stageWidth();
    const double height = app.stage.stageHeight();
    DisplayObject* marker_select = app.color1->getChildByName("marker_select");
    const double w = marker_select->width();

    // The menu's x serves as the memory of the last width. For a width of 800, an opt_menu 60 wide
    // and a marker_select 50 wide, opt_menu goes to 740 and playbook_btn to 690. This comes before
    // the recording check, so the buttons follow the stage even then.
    if (app.hcsettings_mc->x() != width) {
        DisplayObject* opt_menu = app.color1->getChildByName("opt_menu");
        opt_menu->setX(width - opt_menu->width());
        app.hcsettings_mc->setX(width);
        app.color1->getChildByName("playbook_btn")->setX(opt_menu->x() - w);
    }
    // The recording's layout holds until its video is made.
    if (app.video_recording.holds_layout()) return;

    // A square stage keeps the board's turn.
    bool landscape = app.land_scape;
    if (app.isrotate && width != height) landscape = width > height;
    // The fitted size starts at 0 by 0, so the first update fits the board unless board_fitted was
    // called before it.
    const bool resized = width != fitted_width_ || height != fitted_height_;
    if (resized || landscape != app.land_scape) fit_board(landscape, width, height, w);
}

// For code that has placed the board itself: without this call the next update would see an
// outdated size and tween the board again.
void Settings::board_fitted() {
    fitted_width_ = app.stage.stageWidth();
    fitted_height_ = app.stage.stageHeight();
}

// The size and turn are stored before the tween starts, so updates arriving during its 0.6 seconds
// do not start it again.
void Settings::fit_board(bool landscape, double width, double height, double w) {
    fitted_width_ = width;
    fitted_height_ = height;
    app.land_scape = landscape;
    // A portrait stage of 480 by 800 with w 60 gives scale 1, x 240 and y 430, half a button below
    // the middle. A landscape one of 960 by 720 gives scale 1.5, x 480 and y 360.
    std::vector<TweenTarget> targets{{Prop::Scale, std::min(width, height) / 480},
                                     {Prop::X, width / 2},
                                     {Prop::Y, landscape ? height / 2 : height / 2 + w / 2}};
    if (app.isrotate) targets.emplace_back(Prop::Rotation, landscape ? -90 : 0);
    app.tweens.to(*app.myPlay, 0.6, targets, Ease::StrongEaseOut);
    // The players get the opposite angle to the board, 90 against its -90.
    if (app.isrotate) app.touch.player_rotate(landscape ? 90 : 0);
}

void Settings::change_fullscreen() { app.device.setFullScreen(app.isfullscreen); }

}  // namespace tavlo
