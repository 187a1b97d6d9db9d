#pragma once
// Text labels on the label layer `myText`: made from the text page's field or
// by a tap on the layer and a text dialog, dragged with a finger while the text
// tool is on, and removed by undo or from the delete list.
//
// A label is a `usertext` symbol centred on its position, showing its text as
// a picture drawn at four times the size and shown at a quarter, so it stays
// sharp when the board is zoomed. Text, colour and size are fixed when it is
// made; later changes of the format only reach new labels.
#include <memory>
#include <string>
#include <vector>

#include "drawing/palette.h"
#include "platform/display/display.h"

namespace tavlo {

class SportsTavlo;

class Labels {
public:
    explicit Labels(SportsTavlo& app);
    ~Labels();
    Labels(const Labels&) = delete;
    Labels& operator=(const Labels&) = delete;

    // Point sizes of the rows "1" to "8" of the size picker.
    static constexpr double text_sizes[8] = {12, 18, 23, 28, 33, 38, 42, 48};
    // Rendered pictures beyond these are refused: no label and no list entry.
    static constexpr int max_picture_side = 32767;
    static constexpr long long max_picture_pixels = 1LL << 26;

    // The labels in the order they were made, and their texts; the label at
    // place k is child k + 1 of `myText`. `text_size` on the main object
    // counts them.
    std::vector<DisplayObject*> textArray;
    std::vector<std::string> text_tracker;
    // The last tap on the layer, in its coordinates, until dialog 205 closes.
    double coordX = 0, coordY = 0;

    // The text page's buttons.
    void add_text_new();
    void undo_text_btn();
    void update_list_text();
    void clear_text_field();
    void change_text_thickness();
    void myhandler_change_text_thickness(int button, const std::vector<int>& rows);
    // A touch that begins on the layer away from any label: asks for a text.
    void add_text_new2(Event& e);
    // Dialog 205 answered with OK: a label of the typed text at the tap point.
    void add_text_position();
    // Dialog 118: row 0 removes every label, row r the label at place r - 1.
    void myhandler_text_remove(int row);
    void clear_textsss();

    // A finger on a label drags it; its end lets it go.
    void mouseDownHandlertext(Event& e);
    void mouseUpper_text(Event& e);

    // The text page's colour picker, opened by a tap on its `picker1`; a
    // chosen swatch reports the change to change_color_text.
    SwatchPicker& colour_picker();
    void open_colour_picker();
    // The format takes the colour chosen in the picker.
    void change_color_text();

private:
    // Makes a label of `text` at (x, y) of the layer; false when it cannot be drawn.
    bool make_label(const std::string& text, double x, double y);
    // Draws `text` into the label's picture child; false when the picture would be too large.
    bool render_label(Container& label, const std::string& text);
    void remove_label_at(int place);
    void release_keyboard();
    void show_picker_colour();

    SportsTavlo& app;
    std::unique_ptr<SwatchPicker> picker_;
    std::shared_ptr<Shape> pickerDisc_;
};

}  // namespace tavlo
