#include "symbols/pieces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

namespace {

constexpr std::string_view kDir = ":/assets/pieces/";

// Where a letter field sits in its figure (or in the holder of a sport-5 figure):
// its box, the letter size and the drawn letter colour.
struct LetterBox {
    double x, y, w, h, size;
    std::uint32_t color;
};
// Team figures: size and place of a one-character letter; the board code
// changes both for two characters.
constexpr LetterBox kPlayerLetter{-30, -25, 60, 50, 44, 0xFFFFFF};
// Sport-5 figures draw everything black; a team colour tints the letter with the rest.
constexpr LetterBox kXLetter{-15, -12, 30, 24, 18, 0x000000};
constexpr LetterBox kOLetter{-12, -11, 24, 22, 16, 0x000000};

enum class Kind {
    Art,     // one group of the drawing
    Glow,    // the touch glow clip
    Letter,  // the letter field
    Holder,  // a holder of the letter field, at `y`
    Label,   // the text field that renders a label
};

struct Part {
    Kind kind;
    const char* id;         // group in the file
    const char* name = "";  // empty: an unnamed part of the drawing
    bool hidden = false;
    const LetterBox* letter = nullptr;
    double y = 0;
};

struct Symbol {
    std::string_view name;
    std::string_view file;
    std::vector<Part> parts;  // in drawing order, bottom first
    int frames = 0;           // 0: a plain container; otherwise a clip of that many frames
    int altSport = -1;        // the sport that draws the symbol from altFile
    std::string_view altFile = {};
};

Part glow() { return {Kind::Glow, "ani", "ani"}; }
Part art(const char* id, const char* name = "") { return {Kind::Art, id, name}; }

const std::vector<Symbol>& symbols() {
    static const std::vector<Symbol> table = {
        {"player", "player.svg",
         {glow(), art("lib", "lib"), art("body"), art("c_outline", "c_outline"),
          {Kind::Letter, "position", "position", false, &kPlayerLetter}}},
        {"player2", "player2.svg",
         {glow(), art("lib", "lib"), art("body"), art("c_outline", "c_outline"),
          {Kind::Letter, "position", "position", false, &kPlayerLetter}}},
        {"fbx", "fbx.svg",
         {glow(), art("my_x", "my_x"), {Kind::Art, "tri", "tri", true},
          {Kind::Holder, "textHolder", "textHolder", false, &kXLetter, -36.2}}},
        {"fbo", "fbo.svg",
         {glow(), art("circ", "circ"), {Kind::Holder, "textHolder", "textHolder", false, &kOLetter, 0}}},
        {"soccerball", "ball0.svg", {glow(), art("body")}},
        {"mypuck", "ball1.svg", {glow(), art("puck", "puck")}},
        {"basketballball", "ball2.svg", {glow(), art("body")}},
        {"fhball", "ball3.svg", {glow(), art("fhballgunit", "fhballgunit")}, 0, 14, "ball14.svg"},
        {"fbball", "ball5.svg", {glow(), art("fbg", "fbg")}},
        {"rugbyball", "ball9.svg", {glow(), art("rgb", "rgb")}},
        {"volleyball", "ball11.svg", {glow(), art("body")}},
        {"ref", "ref.svg", {glow(), art("refereee", "refereee")}},
        {"ump", "ump.svg", {glow(), art("body")}},
        {"pylon", "pylon.svg", {glow(), art("body")}},
        {"usertext", "usertext.svg", {glow(), {Kind::Label, "input_text", "input_text"}}},
        {"arrowheadg", "arrowheadg.svg", {art("body")}},
        {"blocklinedg", "blocklinedg.svg", {art("body")}},
        {"redline", "redline.svg", {art("line")}},
        {"yellowline", "yellowline.svg", {art("line")}},
        {"glow", "glow.svg", {art("circ", "circ")}, 1},
    };
    return table;
}

// Strength of the glow on each frame of `ani`.
double glow_alpha(int frame) {
    if (frame <= kGlowRestFrame) return 0;
    if (frame <= kGlowHoldFrame) return double(frame - kGlowRestFrame) / (kGlowHoldFrame - kGlowRestFrame);
    return double(kGlowFrames - frame) / (kGlowFrames - kGlowHoldFrame);
}

std::shared_ptr<Clip> make_glow(const std::string& file, const char* id) {
    auto ani = std::make_shared<Clip>(kGlowFrames);
    auto halo = std::make_shared<Vector>(file, id);
    halo->setMouseEnabled(false);
    ani->addChild(halo);
    ani->setMouseChildren(false);
    ani->setAlpha(0);
    ani->setFrameRenderer([](Clip& c, int frame) { c.setAlpha(glow_alpha(frame)); });
    Clip* self = ani.get();  // the scripts live in the clip itself
    ani->addFrameScript(kGlowRestFrame, [self] { self->stop(); });
    ani->addFrameScript(kGlowHoldFrame, [self] { self->stop(); });
    ani->addFrameScript(kGlowFrames, [self] { self->gotoAndStop(kGlowRestFrame); });
    return ani;
}

std::shared_ptr<TextField> make_letter(const LetterBox& box) {
    auto field = std::make_shared<TextField>();
    field->setPosition(box.x, box.y);
    field->setBoxSize(box.w, box.h);
    field->setFormat({"Liberation Sans", box.size, box.color, true, TextAlign::Center});
    return field;
}

std::shared_ptr<TextField> make_label_field() {
    auto field = std::make_shared<TextField>();
    field->setPosition(-56, -22);
    field->setBoxSize(112, 44);
    field->setFormat({"Liberation Sans", 33, 0x000000, false, TextAlign::Center});
    return field;
}

DisplayPtr make_part(const std::string& file, const Part& p) {
    DisplayPtr obj;
    switch (p.kind) {
        case Kind::Art: obj = std::make_shared<Vector>(file, p.id); break;
        case Kind::Glow: obj = make_glow(file, p.id); break;
        case Kind::Letter: obj = make_letter(*p.letter); break;
        case Kind::Label: obj = make_label_field(); break;
        case Kind::Holder: {
            auto holder = std::make_shared<Container>();
            holder->setY(p.y);
            auto letter = make_letter(*p.letter);
            letter->setName("position");
            letter->setMouseEnabled(false);
            holder->addChild(letter);
            obj = holder;
            break;
        }
    }
    obj->setName(p.name);
    obj->setMouseEnabled(false);
    obj->setVisible(!p.hidden);
    return obj;
}

}  // namespace

std::shared_ptr<Container> make_symbol(std::string_view name, int sport) {
    for (const Symbol& s : symbols()) {
        if (s.name != name) continue;
        std::string file(kDir);
        file += (sport == s.altSport && !s.altFile.empty()) ? s.altFile : s.file;
        std::shared_ptr<Container> piece;
        if (s.frames > 0) piece = std::make_shared<Clip>(s.frames);
        else piece = std::make_shared<Container>();
        piece->setName(std::string(name));
        for (const Part& p : s.parts) piece->addChild(make_part(file, p));
        bool endMarker = name == "arrowheadg" || name == "blocklinedg";
        if (endMarker) {
            // A touch on an end marker belongs to the stroke that holds it.
            piece->setMouseEnabled(false);
        } else {
            // The piece is hit as a whole, its invisible glow included.
            piece->setMouseChildren(false);
        }
        return piece;
    }
    return nullptr;
}

std::string_view ball_symbol_for_sport(int sport) {
    switch (sport) {
        case 0: return "soccerball";
        case 1: return "mypuck";
        case 2: return "basketballball";
        case 5: return "fbball";
        case 8: return "baseballball";
        case 9: return "rugbyball";
        case 11: return "volleyball";
        case 10:
        case 12: return "";
        default: return "fhball";
    }
}

std::shared_ptr<Container> make_ball(int sport) {
    std::string_view name = ball_symbol_for_sport(sport);
    return name.empty() ? nullptr : make_symbol(name, sport);
}

}  // namespace tavlo
