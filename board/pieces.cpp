/*
 * Fills and adjusts the pieces layer, app.myPlayers, where a piece is found again by its child
 * index or its name. New pieces go through add_piece, which makes the symbol, scales it and hands
 * its touches to app.touch; the order of the add calls therefore settles which slot a piece gets.
 * The dialog methods open a picker or tick list whose close handler turns the chosen row into a
 * count, a scale or a set of visibility flags. Players, balls and referees are shown and hidden in
 * place, while pylons are really added and removed, with app.pylonArray and app.pylon_size kept in
 * step.
 */
#include "board/pieces.h"

#include "app/sports_tavlo.h"
#include "symbols/pieces.h"

namespace tavlo {

namespace {
std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> rows;
    for (int i = from; i <= to; ++i) rows.push_back(std::to_string(i));
    return rows;
}
}  // namespace

// Turns the stored whole number into a display scale: scale_num 10 gives 1.0, and 0.7 for a
// referee or pylon in sport 5. It reads app.scale_num, so a new size must be stored before this is
// called.
double Pieces::pool_scale(bool referee_or_pylon) const {
    double s = app.scale_num / 10.0;
    return referee_or_pylon && app.sport == 5 ? 0.7 * s : s;
}

DisplayObject* Pieces::add_piece(const std::string& symbol, double scale) {
    auto piece = make_symbol(symbol, app.sport);
    if (!piece) return nullptr;
    piece->setScale(scale);
    piece->addEventListener(EventType::TouchBegin, &app.touch, &Touch::handleTouch_Begin);
    return app.myPlayers->addChild(piece);
}

void Pieces::add_ball() {
    // An empty symbol name means the sport has no ball to add, and the layer then gets no child.
    std::string symbol(ball_symbol_for_sport(app.sport));
    if (!symbol.empty()) add_piece(symbol, pool_scale(false));
}

void Pieces::add_ref() { add_piece(app.sport == 8 ? "ump" : "ref", pool_scale(true)); }

void Pieces::add_pylon() {
    DisplayObject* pylon = add_piece("pylon", pool_scale(true));
    if (!pylon) return;
    // The layer turns with the board, so the opposite angle cancels it: on a board at 90 degrees
    // the pylon is set to -90.
    pylon->setRotation(-app.myPlay->rotation());  // upright on screen
    app.pylonArray.push_back(pylon);
    app.pylon_size = static_cast<int>(app.pylonArray.size());
}

// Needs a non-empty pylonArray, since back() and pop_back() on an empty vector are undefined. Both
// callers test for that first.
void Pieces::remove_newest_pylon() {
    app.myPlayers->removeChild(app.pylonArray.back());
    app.pylonArray.pop_back();
    app.pylon_size = static_cast<int>(app.pylonArray.size());
}

void Pieces::clear_all_pylons() {
    while (!app.pylonArray.empty()) remove_newest_pylon();
    app.pylon_size = 0;
}

// Resizes the pieces already on the layer over 0.6 seconds. scale_num is stored first because
// pool_scale reads it below, and because pieces added later take their size from it. The tween
// helper skips null, so a name or slot without a piece is passed over.
void Pieces::scale_players(int n) {
    app.scale_num = n;
    const double s = n / 10.0;
    auto tween = [&](DisplayObject* piece, double target) {
        if (piece) app.tweens.to(*piece, 0.6, {{Prop::ScaleX, target}, {Prop::ScaleY, target}});
    };
    auto* layer = app.myPlayers;
    if (app.sport == 5) {
        for (int i = 1; i <= 11; ++i) {
            tween(layer->getChildByName("bb" + std::to_string(i)), s);
            tween(layer->getChildByName("rr" + std::to_string(i)), s);
        }
    } else {
        for (int i = 1; i <= 15; ++i) {
            tween(layer->getChildByName("b" + std::to_string(i)), s);
            tween(layer->getChildByName("r" + std::to_string(i)), s);
        }
    }
    for (int slot : ball_slots) tween(layer->getChildAt(slot), s);
    for (int slot : ref_slots) tween(layer->getChildAt(slot), pool_scale(true));
    tween(layer->getChildAt(62), s);
    tween(layer->getChildAt(63), s);
    for (int slot = first_pylon_slot; slot <= 73; ++slot) tween(layer->getChildAt(slot), pool_scale(true));
}

// Hides the whole player range of the sport and then shows the first n of both teams. In sport 5
// the teams start at slots 32 and 43, so n = 7 shows 32 to 38 and 43 to 49. Elsewhere they start
// at 0 and 15, so n = 5 shows 0 to 4 and 15 to 19.
void Pieces::apply_num_players(int n) {
    auto* layer = app.myPlayers;
    auto show = [&](int slot, bool on) {
        if (auto* piece = layer->getChildAt(slot)) piece->setVisible(on);
    };
    if (app.sport == 5) {
        app.num_players = n;
        bool twelve = n >= 12;
        layer->getChildByName("rr12")->setVisible(twelve);
        layer->getChildByName("bb12")->setVisible(twelve);
        // The twelfth players are reached by name, outside slots 32 to 53. Capping n at 11 keeps
        // the loop below from running one team into the other's slots and past 53.
        if (twelve) n = 11;
        for (int slot = 32; slot <= 53; ++slot) show(slot, false);
        for (int i = 32; i < 32 + n; ++i) {
            show(i, true);
            show(i + 11, true);
        }
        return;
    }
    app.num_players = n;
    for (int slot = 0; slot <= 29; ++slot) show(slot, false);
    for (int i = 0; i < n && i < 15; ++i) {
        show(i, true);
        show(i + 15, true);
    }
    // The stored count includes the hidden player 1, so num_players 6 leaves five players visible
    // per team.
    if (app.sport == 2) {  // player 1 of each team never shows
        show(0, false);
        show(15, false);
    }
}

void Pieces::change_num_players_from_file(int n) { apply_num_players(n); }

void Pieces::change_player_size() {
    // Row 0 is labelled 1 and stands for scale_num 4, row 9 is labelled 10 and stands for 13. The
    // preselected row undoes the same offset of 4 that pickerSetScale adds.
    app.dialogs.picker(app.ui.get("player_size_text"), {{numbered(1, 10), app.scale_num - 4}},
                       {app.ui.get("answer_ok")},
                       [this](int, const std::vector<int>& rows) { pickerSetScale(rows.empty() ? -1 : rows[0]); });
}

void Pieces::pickerSetScale(int row) {
    if (row < 0) return;
    scale_players(row + 4);
}

void Pieces::change_num_players() {
    int last = app.sport == 2 ? 14 : app.sport == 5 ? 12 : 15;
    // Sport 2 offers 0 to 14 and preselects one less than the stored count;
    // myhandler_change_num_players adds the one back.
    int selected = app.sport == 2 ? app.num_players - 1 : app.num_players;
    app.dialogs.picker(app.ui.get("num_players_per_team"), {{numbered(0, last), selected}},
                       {app.ui.get("answer_ok")}, [this](int, const std::vector<int>& rows) {
                           myhandler_change_num_players(rows.empty() ? -1 : rows[0]);
                       });
}

void Pieces::myhandler_change_num_players(int row) {
    if (row < 0) return;
    apply_num_players(app.sport == 2 ? row + 1 : row);
}

void Pieces::select_number_objects(int kind) {
    const std::vector<std::string> ok{app.ui.get("answer_ok")};
    if (kind == 0) {
        app.dialogs.picker(app.ui.get("pylons_text"), {{numbered(0, 10), app.pylon_size}}, ok,
                           [this](int, const std::vector<int>& rows) { pylons_change(rows.empty() ? -1 : rows[0]); });
    } else if (kind == 1) {
        const std::string& label = app.ui.get(app.sport == 1 ? "mypuck_test" : "mtball_text");
        std::vector<std::string> rows;
        for (int i = 1; i <= 5; ++i) rows.push_back(label + " " + std::to_string(i));
        app.dialogs.multiSelect(app.ui.get("add_remove_text"), rows,
                                {app.ball1, app.ball2, app.ball3, app.ball4, app.ball5}, ok,
                                [this](int, const std::vector<bool>& ticks) { onObjectListChange_ball(ticks); });
    } else if (kind == 2) {
        std::vector<std::string> rows;
        for (int i = 1; i <= 3; ++i) rows.push_back(app.ui.get("myref_text") + " " + std::to_string(i));
        app.dialogs.multiSelect(app.ui.get("add_remove_text"), rows, {app.ref1, app.ref2, app.ref3}, ok,
                                [this](int, const std::vector<bool>& ticks) { onObjectListChange_ref(ticks); });
    }
}

// The list starts at 0, so the row is the wanted count. Going from 3 to 1 takes off the two newest
// pylons and leaves the oldest where it stands.
void Pieces::pylons_change(int row) {
    if (row < 0) return;
    while (app.pylon_size > row) remove_newest_pylon();
    while (app.pylon_size < row) add_pylon();
}

void Pieces::onObjectListChange_ball(const std::vector<bool>& ticks) {
    bool* flags[5] = {&app.ball1, &app.ball2, &app.ball3, &app.ball4, &app.ball5};
    // Tick i belongs to ball_slots[i], so the second tick drives slot 58. A shorter tick list
    // leaves the remaining balls and their flags as they were.
    for (std::size_t i = 0; i < 5 && i < ticks.size(); ++i) {
        *flags[i] = ticks[i];
        app.myPlayers->getChildAt(ball_slots[i])->setVisible(ticks[i]);
    }
}

void Pieces::onObjectListChange_ref(const std::vector<bool>& ticks) {
    bool* flags[3] = {&app.ref1, &app.ref2, &app.ref3};
    for (std::size_t i = 0; i < 3 && i < ticks.size(); ++i) {
        *flags[i] = ticks[i];
        app.myPlayers->getChildAt(ref_slots[i])->setVisible(ticks[i]);
    }
}

}  // namespace tavlo
