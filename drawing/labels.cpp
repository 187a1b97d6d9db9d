/*
 * Turns typed text into picture labels on `myText` and keeps them draggable, listed and removable.
 * Both ways of entering a text end in make_label, which has render_label draw the picture and then
 * adds the label to the layer, `textArray`, `text_tracker` and `text_size`; remove_label_at takes
 * it out of the same four. The size and colour handlers only write `app.format`, which the next
 * render_label reads. The layer owns the labels while `textArray` holds plain pointers, so the two
 * must be emptied together.
 */
#include "drawing/labels.h"

#include <charconv>
#include <cmath>

#include "app/sports_tavlo.h"
#include "symbols/pieces.h"

namespace tavlo {

namespace {

constexpr const char* text_page = "tab_sub/tabs/text_sub";
// The middle of the layer, where labels from the field go.
constexpr double layer_middle_x = 720, layer_middle_y = 762;

TextField* field_at(SportsTavlo& app, const std::string& path) {
    // Null both when the path finds nothing and when it finds something other than a text field.
    return dynamic_cast<TextField*>(app.find(path));
}

}  // namespace

Labels::Labels(SportsTavlo& app) : app(app) {}

Labels::~Labels() {
    // The labels belong to the layer and may outlive this object, so their handlers must no longer
    // point here.
    for (DisplayObject* label : textArray) {
        label->removeEventListener(EventType::TouchBegin, this, &Labels::mouseDownHandlertext);
        label->removeEventListener(EventType::TouchEnd, this, &Labels::mouseUpper_text);
    }
}

void Labels::release_keyboard() { app.stage.setFocus(nullptr); }

// --- making labels -------------------------------------------------------------

void Labels::add_text_new() {
    release_keyboard();
    TextField* field = field_at(app, std::string(text_page) + "/user_text");
    if (!field || field->text().empty()) return;
    // The field keeps its text, so a second press makes an equal label.
    make_label(field->text(), layer_middle_x, layer_middle_y);
}

void Labels::add_text_new2(Event& e) {
    release_keyboard();
    const Point at = app.myText->globalToLocal({e.stageX, e.stageY});
    // Kept in layer units until the dialog is answered, as the event is gone by then.
    coordX = at.x;
    coordY = at.y;
    app.dialogs.textInput(205, app.ui.get("enter_text_text"), "", "",
                          {app.ui.get("answer_cancel"), app.ui.get("answer_ok")});
}

void Labels::add_text_position() {
    if (app.global_text_input.empty()) return;
    make_label(app.global_text_input, coordX, coordY);
}

bool Labels::make_label(const std::string& text, double x, double y) {
    std::shared_ptr<Container> label = make_symbol("usertext");
    if (!label) return false;
    // Drawn first: a text too large to draw leaves no trace in the lists.
    if (!render_label(*label, text)) return false;
    // The two lists and the count grow together, so that one place means the same label in both
    // lists.
    text_tracker.push_back(text);
    textArray.push_back(label.get());
    app.text_size += 1;
    label->addEventListener(EventType::TouchBegin, this, &Labels::mouseDownHandlertext);
    label->setPosition(x, y);
    // Upright on the screen however the board is turned at this moment.
    if (app.myPlay->rotation() != 0) label->setRotation(-app.myPlay->rotation());
    // The local shared pointer ends with this method; from here on the layer keeps the label
    // alive.
    app.myText->addChild(label);
    return true;
}

// Borrows the symbol's own text field to lay out and draw the text, then empties it so that only
// the picture shows. `app.format` is shared with later labels, so its size is put back whether or
// not the picture was made: 33 becomes 132 for the drawing and 33 again after it.
bool Labels::render_label(Container& label, const std::string& text) {
    auto* field = label.getChild<TextField>("input_text");
    if (!field) return false;
    TextFormat& format = app.format;
    // Four times the whole-number size, so the quarter-size picture stays sharp when zoomed.
    format.size = std::trunc(format.size) * 4;
    field->setFormat(format);
    field->setText(text);
    field->setAutoSize(true);
    // Rounded up, so that a last partial pixel column or row is not cut off.
    const int w = static_cast<int>(std::ceil(field->width()));
    const int h = static_cast<int>(std::ceil(field->height()));
    // Both limits count: 10000 by 7000 passes on its sides but has 70,000,000 pixels, more than
    // the 67,108,864 allowed, while 8192 by 8192 just fits. An empty box fails as well.
    bool fits = w > 0 && h > 0 && w <= max_picture_side && h <= max_picture_side &&
                static_cast<long long>(w) * h <= max_picture_pixels;
    Image picture;
    if (fits) {
        picture = renderToImage(*field, w, h);
        fits = !picture.isNull();
    }
    field->setText("");
    format.size = format.size / 4;
    if (!fits) return false;

    auto bitmap = std::make_shared<Bitmap>(picture, true);
    bitmap->setScale(0.25);
    // Centres the picture on the label's position: 200 by 80 pixels show as 50 by 20 units, placed
    // at (-25, -10).
    bitmap->setPosition(-w * 0.25 / 2, -h * 0.25 / 2);
    bitmap->setMouseEnabled(false);
    label.addChild(bitmap);
    // A finger anywhere on the text's box takes the label, also between letters.
    auto hit = std::make_shared<Shape>();
    hit->graphics().beginFill(0x000000, 0);
    hit->graphics().drawRect(bitmap->x(), bitmap->y(), w * 0.25, h * 0.25);
    hit->graphics().endFill();
    hit->setMouseEnabled(false);
    label.addChildAt(hit, 0);
    return true;
}

// --- dragging --------------------------------------------------------------------

void Labels::mouseDownHandlertext(Event& e) {
    // The layer's tap handler must not see this touch: no dialog opens.
    e.stopPropagation();
    release_keyboard();
    DisplayObject* label = e.currentTarget;
    label->startTouchDrag(e.touchPointID);
    // Listened for only during a drag; mouseUpper_text takes it off again.
    label->addEventListener(EventType::TouchEnd, this, &Labels::mouseUpper_text);
}

void Labels::mouseUpper_text(Event& e) {
    e.stopPropagation();
    DisplayObject* label = e.currentTarget;
    label->removeEventListener(EventType::TouchEnd, this, &Labels::mouseUpper_text);
    label->stopTouchDrag(e.touchPointID);
}

// --- the field, undo and the delete list ----------------------------------------

void Labels::clear_text_field() {
    release_keyboard();
    if (TextField* field = field_at(app, std::string(text_page) + "/user_text")) field->setText("");
}

// `place` must lie within the list, which the callers see to. The listeners come off while the
// layer still keeps the label alive.
void Labels::remove_label_at(int place) {
    DisplayObject* label = textArray[static_cast<std::size_t>(place)];
    label->removeEventListener(EventType::TouchBegin, this, &Labels::mouseDownHandlertext);
    label->removeEventListener(EventType::TouchEnd, this, &Labels::mouseUpper_text);
    textArray.erase(textArray.begin() + place);
    text_tracker.erase(text_tracker.begin() + place);
    app.text_size -= 1;
    app.myText->removeChild(label);  // the last reference: the label goes here
}

void Labels::undo_text_btn() {
    release_keyboard();
    if (app.text_size < 1 || textArray.empty()) return;
    remove_label_at(static_cast<int>(textArray.size()) - 1);
}

void Labels::update_list_text() {
    release_keyboard();
    if (text_tracker.empty()) {
        app.dialogs.toast(app.ui.get("no_text_to_remove"));
        return;
    }
    std::vector<std::string> rows{app.ui.get("delete_all_text")};
    // Row 0 is taken, so the text at place k stands in row k + 1, as myhandler_text_remove
    // expects.
    rows.insert(rows.end(), text_tracker.begin(), text_tracker.end());
    app.dialogs.list(118, app.ui.get("delete_text_text"), app.ui.get("touch_to_remove"), rows);
}

void Labels::myhandler_text_remove(int row) {
    if (row == 0) {
        clear_textsss();
        return;
    }
    // Rows follow the list as it was shown; a row past its end removes nothing.
    if (row < 1 || row > static_cast<int>(textArray.size())) return;
    remove_label_at(row - 1);
}

void Labels::clear_textsss() {
    release_keyboard();
    while (!textArray.empty()) remove_label_at(static_cast<int>(textArray.size()) - 1);
    app.text_size = 0;
}

// --- size --------------------------------------------------------------------------

void Labels::change_text_thickness() {
    release_keyboard();
    std::vector<std::string> rows;
    for (int i = 1; i <= 8; ++i) rows.push_back(std::to_string(i));
    // The size shown when the indicator holds no whole number from 1 to 8.
    int shown = 5;
    if (TextField* indicator = field_at(app, std::string(text_page) + "/line_thick")) {
        const std::string& t = indicator->text();
        int n = 0;
        auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n);
        // The number must fill the whole text: "3" gives 3, while "3 pt" or "9" leaves the
        // default.
        if (error == std::errc() && end == t.data() + t.size() && n >= 1 && n <= 8) shown = n;
    }
    app.dialogs.picker(app.ui.get("text_size_text"), {{rows, shown - 1}}, {app.ui.get("answer_ok")},
                       [this](int button, const std::vector<int>& chosen) {
                           myhandler_change_text_thickness(button, chosen);
                       });
}

void Labels::myhandler_change_text_thickness(int, const std::vector<int>& rows) {
    // An empty answer becomes -1 and changes nothing.
    const int row = rows.empty() ? -1 : rows[0];
    if (row < 0 || row > 7) return;
    // Row 4 sets size 33 and shows "5" in the indicator.
    app.format.size = text_sizes[row];
    if (TextField* indicator = field_at(app, std::string(text_page) + "/line_thick"))
        indicator->setText(std::to_string(row + 1));
}

// --- colour --------------------------------------------------------------------------

SwatchPicker& Labels::colour_picker() {
    // Made on first use and then kept, so the chosen colour outlasts each opening of the grid. The
    // picker stores its colour before it calls back, so both steps below can read it.
    if (!picker_)
        picker_ = std::make_unique<SwatchPicker>(*app.root, [this](std::uint32_t) {
            show_picker_colour();
            change_color_text();
        });
    return *picker_;
}

void Labels::open_colour_picker() {
    release_keyboard();
    DisplayObject* button = app.find(std::string(text_page) + "/picker1");
    if (!button) return;
    // Square swatches one toolbar button wide.
    colour_picker().open(*button, app.toolbar_unit > 0 ? app.toolbar_unit : 60);
}

void Labels::change_color_text() { app.format.color = colour_picker().selectedColor(); }

void Labels::show_picker_colour() {
    // The picker's disc shows the chosen colour, over the drawn black one.
    auto* page = dynamic_cast<Container*>(app.find(text_page));
    DisplayObject* picker = app.find(std::string(text_page) + "/picker1");
    if (!page || !picker) return;
    if (!pickerDisc_) {
        pickerDisc_ = std::make_shared<Shape>();
        // Held by a container that lets every touch through to the picker beneath.
        auto holder = std::make_shared<Container>();
        holder->setMouseEnabled(false);
        holder->setMouseChildren(false);
        holder->addChild(pickerDisc_);
        // Placed directly above the picker button. The holder is added once; later choices only
        // redraw its disc.
        page->addChildAt(holder, page->getChildIndex(picker) + 1);
    }
    Graphics& g = pickerDisc_->graphics();
    g.clear();
    g.lineStyle(1.6, 0xFFFFFF);
    g.beginFill(colour_picker().selectedColor());
    g.drawCircle(84, 82, 8);
    g.endFill();
}

}  // namespace tavlo
