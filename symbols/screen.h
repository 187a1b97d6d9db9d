#pragma once
// The four stage instances of the screen, built from the artwork under
// :/assets/ui/ and :/assets/fields/ with the named children the code works with.
//
// Every named part of the toolbar, the pages and the menu is made with its
// origin at the top-left corner of its box in the artwork, so its x and y are
// that corner: moving a highlight onto a button is copying the button's x and y.
//
// Board coordinates (`myPlay`, origin at the middle of the playing area):
// - `myPlayers` stands at the origin at scale 1; the main object scales it to
//   0.465, and its own units (pieces-layer units) are those of the field art.
// - `area_mc` stands at the origin at scale 1, so it can fade about the middle
//   of the field; `current_area` inside it is scaled 0.465, matching the pieces
//   layer, and placed so that the field's middle is the origin. Inside
//   `current_area` each variant has its top-left corner at (-14.45, 0)
//   (sport 5: (-1.1, 2.2)), where a custom background of the same size goes.
// - `myTavlo`, `myText` and `aniTavlo` stand at (-720, -762) at scale 1: their
//   1440 x 1524 drawing area has its middle (720, 762) on the origin, one unit
//   per board unit.
#include <memory>

#include "platform/display/display.h"

namespace tavlo {

// Options menu timeline.
constexpr int kMenuClosedFrame = 1;
constexpr int kMenuShowFrame = 15;
constexpr int kMenuOpenFrame = 23;
constexpr int kMenuHideFrame = 24;
constexpr int kMenuFrames = 30;

// Scale of the field art and of the pieces layer in the board.
constexpr double kPiecesLayerScale = 0.465;
// The drawing area of the drawing, label and keyframe-picture layers.
constexpr double kDrawingWidth = 1440, kDrawingHeight = 1524;

// `color1`: the toolbar, 480 x 60 in the reference layout (buttons 60 x 60).
std::shared_ptr<Container> make_toolbar();

// `tab_sub`: the sub-menu strip at y 60, holding `tabs` with the pages
// `move_sub`, `play_sub`, `text_sub` and `tool_sub` at x 0, 480, 960, 1440.
// `text_sub` and `tool_sub` are one-frame clips whose frame turns pointer input
// off on their `line_thick`. Hidden at start: `pause_btn`, `text_hl`, `libero`,
// `arrow_hl`, `block_hl`.
std::shared_ptr<Container> make_tab_sub();

// `hcsettings_mc`: the options menu clip, lying left of its origin. It stops
// closed at frame 1 (everything out of view to the right of the origin),
// slides in over frames 2 to 22, stops open at frame 23 and slides out from
// frame 24, wrapping to frame 1. Its buttons and `mybg` show from frame 15 and
// hide from frame 24; the English labels show and the CJK label clips are hidden.
std::shared_ptr<Clip> make_menu();

// `myPlay`: the board of a sport, with its field, the 56 placed pieces and the
// drawing layers (see the coordinates above). Hidden at start: the piece family
// the sport does not use, players beyond the sport's players per team, player 1
// of each team in sport 2, the play lines, the field variants `two` and
// `three`, every `coverage` and `bannerPB`.
std::shared_ptr<Container> make_board(int sport);

}  // namespace tavlo
