#pragma once
// The piece symbols: the figures that stand on the board, built from the SVG
// artwork under :/assets/pieces/ with the named children the code works with.
//
// Every piece is drawn centred on its own origin and takes pointer input as a
// whole: no part of it is ever the target of a touch, so a finger on the body,
// the outline, the letter or the glow lands on the piece itself.
#include <memory>
#include <string_view>

#include "platform/display/display.h"

namespace tavlo {

// The touch glow `ani` of a piece: rest at frame 1 (nothing shown), rising over
// frames 2 to 9, held at frame 9 while the finger stays down, fading from
// frame 10 and back at rest on frame 1 after the last frame.
constexpr int kGlowRestFrame = 1;
constexpr int kGlowTouchFrame = 2;
constexpr int kGlowHoldFrame = 9;
constexpr int kGlowReleaseFrame = 10;
constexpr int kGlowFrames = 18;

// A new piece of the named symbol: "player", "player2", "fbx", "fbo",
// "soccerball", "mypuck", "basketballball", "fhball", "fbball", "rugbyball",
// "volleyball", "ref", "ump", "pylon", "usertext", "arrowheadg", "blocklinedg",
// or "glow" (the plain glow clip, a one-frame Clip). `sport` picks the drawing
// where one symbol has several: "fhball" is a flying disc in sport 14 and a
// field hockey ball elsewhere. nullptr for a name without artwork
// ("baseballball" has none yet).
std::shared_ptr<Container> make_symbol(std::string_view name, int sport = 0);

// The ball symbol of a sport ("" for sports without a ball: 10 and 12).
std::string_view ball_symbol_for_sport(int sport);

// A ball of the sport, or nullptr where the sport has none.
std::shared_ptr<Container> make_ball(int sport);

}  // namespace tavlo
