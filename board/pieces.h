#pragma once
// The pieces layer: balls, referees and pylons, the piece scale, the number of
// players per team, and the players page's dialogs that change them.
#include <string>
#include <vector>

namespace tavlo {

class SportsTavlo;
class DisplayObject;

class Pieces {
public:
    explicit Pieces(SportsTavlo& app) : app(app) {}

    // Slots of the pool in the pieces layer.
    static constexpr int ball_slots[5] = {54, 58, 59, 60, 61};
    static constexpr int ref_slots[3] = {55, 56, 57};
    static constexpr int first_pylon_slot = 64;

    void add_ball();
    void add_ref();
    void add_pylon();
    void clear_all_pylons();
    void scale_players(int n);
    void change_num_players_from_file(int n);

    // The players page's dialogs and their close handlers.
    void change_player_size();
    void pickerSetScale(int row);
    void change_num_players();
    void change_objectspy() { select_number_objects(0); }
    void change_objectball() { select_number_objects(1); }
    void change_objectref() { select_number_objects(2); }
    void myhandler_change_num_players(int row);
    // kind 0 pylons, 1 balls, 2 referees
    void select_number_objects(int kind);
    void pylons_change(int row);
    void onObjectListChange_ball(const std::vector<bool>& ticks);
    void onObjectListChange_ref(const std::vector<bool>& ticks);

private:
    // A new piece of the symbol, at `scale`, taking touches, on top at the origin.
    DisplayObject* add_piece(const std::string& symbol, double scale);
    void remove_newest_pylon();
    // Players per team: shows the first n players of each team of the sport.
    void apply_num_players(int n);
    double pool_scale(bool referee_or_pylon) const;

    SportsTavlo& app;
};

}  // namespace tavlo
