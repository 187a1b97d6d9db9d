/*
 * Sets both teams on the starting places of the current sport. position_players() picks a table by
 * app.sport and hands it to one of two helpers: facing() derives team 1 from team 2's places,
 * literal() takes both teams as written. Both end in place(), which moves one piece and, if asked,
 * sets its letter and visibility. A player's number is the position of its entry in the table,
 * counted from 1, so the order of entries matters.
 */
#include "board/lineups.h"

#include <vector>

#include "app/sports_tavlo.h"

namespace tavlo {

namespace {

// How team 1 stands, player by player, once team 2 is placed.
enum class Facing {
    Mirrored,     // across the halfway line: (x, -y)
    PointMirror,  // through the centre: (-x, -y)
    SideBySide,   // across the long axis: (-x, y)
};

// One player of each team, given by team 2's place. Without `letters` or
// `shows` the letters or the visibility stay as they are.
struct Seat {
    // The place belongs to team 2 although team 1's letter comes first.
    std::string letter1, letter2;
    double x, y;
    bool letters = true, shows = true;
};

// Both teams given outright.
struct Pair {
    // Unlike a Seat, each letter here is followed by its own team's place.
    std::string letter1;
    double x1, y1;
    std::string letter2;
    double x2, y2;
};

// The comparison also catches a negative zero, so either zero comes out as plain 0.
double neg(double v) { return v == 0 ? 0 : -v; }  // no "-0" in positions strings

}  // namespace

// Any team other than 1 counts as team 2. myPlayers is used without a check, so the board must
// have its players before a lineup is set.
DisplayObject* Lineups::player(int team, int k) const {
    const char* prefix = app.sport == 5 ? (team == 1 ? "bb" : "rr") : (team == 1 ? "b" : "r");
    return app.myPlayers->getChildByName(prefix + std::to_string(k));
}

// An absent letter or show leaves that property alone, while an empty letter clears the text. A
// number without a piece is skipped, so tables may list more players than the board has.
void Lineups::place(int team, int k, std::optional<std::string> letter, double x, double y, std::optional<bool> show) {
    DisplayObject* piece = player(team, k);
    if (!piece) return;
    piece->setPosition(x, y);
    if (show) piece->setVisible(*show);
    if (!letter) return;
    auto* body = dynamic_cast<Container*>(piece);
    if (!body) return;
    auto* field = body->getChild<TextField>("position");
    // With a textHolder, as in sport 5, the label inside it is the one written; otherwise it is
    // the figure's direct child. Only the text changes here; the letter image is drawn by
    // Letters::draw_chars().
    if (auto* holder = body->getChild<Container>("textHolder")) field = holder->getChild<TextField>("position");
    if (field) field->setText(*letter);
}

void Lineups::position_players() {
    // Team 2 must be placed completely first, because the second loop reads its pieces' positions
    // back.
    auto facing = [this](const std::vector<Seat>& seats, Facing shape) {
        for (size_t i = 0; i < seats.size(); ++i) {
            const Seat& s = seats[i];
            place(2, int(i) + 1, s.letters ? std::optional<std::string>(s.letter2) : std::nullopt, s.x, s.y,
                  s.shows ? std::optional<bool>(true) : std::nullopt);
        }
        for (size_t i = 0; i < seats.size(); ++i) {
            const Seat& s = seats[i];
            const DisplayObject* other = player(2, int(i) + 1);
            // Without a team 2 piece the table's own place is used, so team 1's player still gets
            // its position.
            double x = other ? other->x() : s.x, y = other ? other->y() : s.y;
            // From (221, -474), Mirrored gives (221, 474), PointMirror (-221, 474) and SideBySide
            // (-221, -474).
            switch (shape) {
                case Facing::Mirrored: y = neg(y); break;
                case Facing::PointMirror: x = neg(x); y = neg(y); break;
                case Facing::SideBySide: x = neg(x); break;
            }
            place(1, int(i) + 1, s.letters ? std::optional<std::string>(s.letter1) : std::nullopt, x, y,
                  s.shows ? std::optional<bool>(true) : std::nullopt);
        }
    };
    auto literal = [this](const std::vector<Pair>& pairs, std::optional<bool> show) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            const Pair& p = pairs[i];
            place(1, int(i) + 1, p.letter1, p.x1, p.y1, show);
            place(2, int(i) + 1, p.letter2, p.x2, p.y2, show);
        }
    };
    // Ice hockey's first three places, shared by basketball and sport 15.
    const Seat keeper{"G", "G", 0, -632.6}, back_left{"D", "D", -104.85, -212.2}, back_right{"D", "D", 73.45, -212.2};
    // Mirroring keeps x, but the teams look in opposite directions, so one side of the field is
    // right for one team and left for the other. Hence the seat at x 393 reads "R" for team 1 and
    // "L" for team 2.
    const std::vector<Seat> field_hockey = {
        {"G", "G", 0, -679.9},   {"F", "F", 221, -474},  {"S", "S", 0, -407},    {"F", "F", -255, -476},
        {"M", "M", 0, -257},     {"M", "M", -285, -277}, {"M", "M", 260, -278},  {"R", "L", 393, -49},
        {"I", "I", -131, -50},   {"I", "I", 109, -50},   {"L", "R", -391, -49},
    };

    // Players beyond the end of a table are not touched: sport 0 lists eleven, so 12 to 15 keep
    // their place, letter and visibility.
    const int sport = app.sport;
    if (sport == 0) {
        facing({{"G", "G", 0, -679.9},
                {"D", "D", -372.5, -459.45},
                {"D", "D", -111.3, -459.45},
                {"D", "D", 110, -459.45},
                {"D", "D", 375.8, -459.45},
                {"M", "M", -372.5, -322.45},
                {"M", "M", 0, -322.45},
                {"M", "M", 375.8, -322.45},
                {"F", "F", -372.5, -169},
                {"F", "F", 0, -169},
                {"F", "F", 375.8, -169}},
               Facing::Mirrored);
    } else if (sport == 7) {
        // The "A" row stands past the halfway line. Team 2's is at y 295, just in front of team
        // 1's "D" row at 395, and mirroring gives the same at the other end.
        facing({{"G", "G", 0, -540},
                {"D", "D", -293, -395},
                {"D", "D", 0, -395},
                {"D", "D", 293, -395},
                {"M", "M", -372.5, -74},
                {"M", "M", 0, -74},
                {"M", "M", 372.5, -74},
                {"A", "A", -308, 295},
                {"A", "A", 0, 295},
                {"A", "A", 308, 295}},
               Facing::Mirrored);
    } else if (sport == 1) {
        // The outer seats swap "L" and "R" between the teams, as in the field hockey table.
        facing({keeper, back_left, back_right, {"L", "R", -180.25, -31.6}, {"C", "C", 0, -31.6},
                {"R", "L", 169.4, -31.6}},
               Facing::Mirrored);
    } else if (sport == 15) {
        // Both "F" seats lie in the other half: team 1's land at y -222, close to team 2's "D"
        // seats at -212.2.
        facing({keeper, back_left, back_right, {"F", "F", -180.25, 222}, {"T", "T", 0, -80},
                {"F", "F", 169.4, 222}},
               Facing::Mirrored);
    } else if (sport == 2) {
        // Player 1 is placed but stays as the artwork has it (hidden).
        Seat first = keeper;
        // Changed on a copy, since keeper is shared with the other sports. The seat still has to
        // be in the table, or the players after it would move up by one number.
        first.letters = first.shows = false;
        facing({first,
                {"G", "G", back_left.x, back_left.y},
                {"G", "G", back_right.x, back_right.y},
                {"F", "F", -180.25, -31.6},
                {"C", "C", 0, -31.6},
                {"F", "F", 169.4, -31.6}},
               Facing::Mirrored);
    } else if (sport == 4) {
        facing({{"G", "G", 0, -585},
                {"D", "D", -104.85, -288},
                {"D", "D", 95, -288},
                {"F", "F", -104.85, -31.6},
                {"F", "F", 95, -31.6}},
               Facing::Mirrored);
    } else if (sport == 3) {
        facing(field_hockey, Facing::Mirrored);
    } else if (sport == 13) {
        // Two columns of fifteen; only the first eight of each are shown.
        std::vector<Seat> column;
        // The column runs from y 694 for player 1 through 239 for player 8 to -216 for player 15.
        // Team 2 stands at x -445, and SideBySide puts team 1 at 445 at the same height.
        for (int k = 1; k <= 15; ++k)
            column.push_back({std::to_string(k), std::to_string(k), -445, 694.0 - 65 * (k - 1), true, k <= 8});
        facing(column, Facing::SideBySide);
    } else if (sport == 8) {
        // Team 1 in the field around a diamond whose axis runs from home plate up
        // and to the right; team 2 waits at one spot, team 1's extras at another.
        std::vector<Pair> pairs = {
            {"C", -353, 598, "", -436, 462},        {"P", -35, 293, "", -436, 462},
            {"1B", 400.7, 428.65, "", -436, 462},   {"2B", 556, -19, "", -436, 462},
            {"SS", 264, -311, "", -436, 462},       {"3B", -183.65, -155.7, "", -436, 462},
            {"LF", -50.05, -828.8, "", -436, 462},  {"CF", 678.4, -433.4, "", -436, 462},
            {"RF", 1073.8, 295.05, "", -436, 462},
        };
        // Nine pairs are listed above, so these six become players 10 to 15; k only counts them.
        // The empty letters clear what an earlier sport left there.
        for (int k = 10; k <= 15; ++k) pairs.push_back({"", -186, 707, "", -436, 462});
        literal(pairs, true);
    } else if (sport == 6) {
        // The keeper is player 1, so the printed number is one behind the player's: player 2 shows
        // "01" and player 12 shows "11".
        literal({{"G", 0, 525, "G", 0, -525},
                 {"01", -300, 380, "01", -300, -380},
                 {"02", -100, 380, "02", -100, -380},
                 {"03", 100, 380, "03", 100, -380},
                 {"04", 300, 380, "04", 300, -380},
                 {"05", -200, 200, "05", -200, -200},
                 {"06", 25.2, 16.7, "06", 25.2, -16.7},
                 {"07", 200, 200, "07", 200, -200},
                 {"08", -350, 60, "08", -350, -60},
                 {"09", 350, 60, "09", 350, -60},
                 {"10", -150, 120, "10", -150, -120},
                 {"11", 150, 120, "11", 150, -120}},
                true);
    } else if (sport == 5) {
        // These places are not mirrored, since the two teams line up differently. The letters are
        // cleared for both.
        literal({{"", -188.35, -80, "", -208.8, 40},
                 {"", -108.35, -20, "", -143.9, 40},
                 {"", -102.85, -120, "", -103.2, 40},
                 {"", -56.65, -20, "", -55.9, 40},
                 {"", -37.95, -80, "", -2, 40},
                 {"", -2.75, -20, "", 57.4, 40},
                 {"", 35.75, -80, "", 120.1, 40},
                 {"", 56.65, -20, "", 201.5, 40},
                 {"", 118.25, -20, "", -2, 100},
                 {"", 157.05, -80, "", -2, 160},
                 {"", 62.5, -160, "", -2, 220}},
                true);
        // The twelfth pair shows only through the players-per-team count.
        place(1, 12, "", -165, -20, std::nullopt);
        place(2, 12, "", -264, 40, std::nullopt);
    } else if (sport == 9) {
        // Team 2's places. The turn through the centre puts team 1's player 1 at (361.2, 527.15),
        // so the two teams' formations are the same when seen from their own ends.
        const double at[15][2] = {{-361.2, -527.15}, {-249.35, -524.7}, {-138.45, -522.8}, {-303.7, -406.55},
                                  {-186.85, -404.3}, {-389.2, -361},    {-110.3, -363.7},  {-227.65, -294.75},
                                  {-121.6, -183.1},  {6.65, -78.6},     {-430.6, 295.05},  {143.1, 55.7},
                                  {264.45, 187.45},  {383.45, 291.9},   {2.9, 362.85}};
        std::vector<Seat> seats;
        for (int i = 0; i < 15; ++i) seats.push_back({std::to_string(i + 1), std::to_string(i + 1), at[i][0], at[i][1]});
        facing(seats, Facing::PointMirror);
    } else if (sport == 10) {
        facing(field_hockey, Facing::Mirrored);
    } else if (sport == 11) {
        // The letters are not the player numbers: player 1 shows "5" in team 1 and "1" in team 2.
        // Numbers differ where left and right trade places, while the middle column has "6" and
        // "3" for both.
        facing({{"5", "1", -372.5, -520},
                {"6", "6", 0, -520},
                {"1", "5", 372.5, -520},
                {"4", "2", -372.5, -210},
                {"3", "3", 0, -210},
                {"2", "4", 372.5, -210}},
               Facing::Mirrored);
    } else if (sport == 14) {
        // Keepers apart; team 1 in the column of its player 2, team 2 in that
        // of its player 3, each player 120 units above the one before.
        std::vector<Pair> pairs = {{"1", -314, 398, "1", -267, 350}, {"2", -54, 315, "2", -99, 277},
                                   {"3", -54, 195, "3", -1, 160}};
        // Each step builds on the last pair. Team 1's player 3 at y 195 leads to 75, -45, -165 and
        // -285, team 2's at 160 to 40, -80, -200 and -320. The new pair is complete before
        // push_back() can move the storage that before refers to.
        for (int k = 4; k <= 7; ++k) {
            const Pair& before = pairs.back();
            pairs.push_back({std::to_string(k), before.x1, before.y1 - 120, std::to_string(k), before.x2, before.y2 - 120});
        }
        literal(pairs, true);
        // Leaving these players out of the table would keep the visibility they had from an
        // earlier sport, so they are hidden outright.
        for (int team = 1; team <= 2; ++team)
            for (int k = 8; k <= 11; ++k)
                if (DisplayObject* p = player(team, k)) p->setVisible(false);
    } else {
        // Every player of each team stacked on one spot either side of the middle.
        std::vector<Seat> stack(15, Seat{"", "", 0, 50, false, false});
        // Team 2 goes to (0, 50) and team 1 to (0, -50). Letters and visibility stay as they were,
        // since the seats turn both off.
        facing(stack, Facing::Mirrored);
    }
}

}  // namespace tavlo
