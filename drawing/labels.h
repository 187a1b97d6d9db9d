#pragma once
// Text labels on the label layer.

namespace tavlo {

class SportsTavlo;
struct Event;

class Labels {
public:
    explicit Labels(SportsTavlo& app) : app(app) {}
    void add_text_new() {}
    void add_text_new2(Event&) {}
    void undo_text_btn() {}
    void update_list_text() {}
    void clear_text_field() {}
    void change_text_thickness() {}
    void add_text_position() {}
    void myhandler_text_remove(int) {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
