/*
 * Offers ten fixed colours in a grid laid over the stage and reports the one tapped. open builds a
 * new grid from a backdrop and ten swatches, scales it to stage units and hangs it in the host; a
 * tap stores the colour, closes the grid and then calls `chosen_`. `selected_` outlives the grid,
 * so the colour can be read while it is closed.
 */
#include "drawing/palette.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tavlo {

const std::array<std::uint32_t, 10>& drawing_palette() {
    static const std::array<std::uint32_t, 10> colours = {0xFFFFFF, 0x000000, 0x9900FF, 0x0000FF, 0x00FFFF,
                                                          0x00FF00, 0xFFFF00, 0xFF9900, 0xFF0000, 0x663300};
    return colours;
}

SwatchPicker::SwatchPicker(Container& host, std::function<void(std::uint32_t)> chosen)
    : host_(host), chosen_(std::move(chosen)) {}

SwatchPicker::~SwatchPicker() { close(); }

bool SwatchPicker::isOpen() const { return grid_ && grid_->parent(); }

void SwatchPicker::close() {
    // Only detaches the grid. `grid_` still holds it, so a swatch that closes it from its own
    // click handler stays alive until that handler ends.
    if (isOpen()) host_.removeChild(grid_.get());
}

DisplayObject* SwatchPicker::swatch(int index) const {
    if (!isOpen() || index < 0 || index >= 10) return nullptr;
    // Child 0 is the backdrop.
    return grid_->getChildAt(index + 1);
}

void SwatchPicker::open(const DisplayObject& button, double side) {
    close();
    Stage* stage = host_.stage();
    if (!stage) return;
    grid_ = std::make_shared<Container>();
    grid_->setName("swatches");
    // A clear backdrop over the stage: a tap beside the swatches closes the grid.
    auto backdrop = std::make_shared<Shape>();
    backdrop->graphics().beginFill(0x000000, 0);
    backdrop->graphics().drawRect(0, 0, stage->stageWidth(), stage->stageHeight());
    backdrop->graphics().endFill();
    backdrop->addEventListener(EventType::Click, this, 0, [this](Event&) { close(); });
    grid_->addChild(backdrop);

    // Under the button, kept on the stage.
    const Rect b = button.getBounds(stage);
    // The inner max keeps the upper limit from falling below 0, as clamp requires. Swatches 60
    // wide on a stage 1000 wide start at 880 at most.
    const double x0 = std::clamp(b.x, 0.0, std::max(0.0, stage->stageWidth() - 2 * side));
    const double y0 = std::clamp(b.y + b.height, 0.0, std::max(0.0, stage->stageHeight() - 5 * side));
    const auto& colours = drawing_palette();
    for (int i = 0; i < 10; ++i) {
        auto s = std::make_shared<Shape>();
        s->setName("swatch" + std::to_string(i + 1));
        s->graphics().beginFill(colours[i]);
        s->graphics().drawRect(0, 0, side, side);
        s->graphics().endFill();
        // Place 7, for example, goes to the right column of the fourth row.
        s->setPosition(x0 + (i % 2) * side, y0 + (i / 2) * side);
        const std::uint32_t rgb = colours[i];
        s->addEventListener(EventType::Click, this, 1, [this, rgb](Event& e) {
            e.stopPropagation();
            selected_ = rgb;
            close();
            if (chosen_) chosen_(rgb);
        });
        grid_->addChild(s);
    }
    // The grid works in stage units whatever the host's transform.
    const Point origin = host_.globalToLocal({0, 0});
    const Point unit = host_.globalToLocal({1, 0});
    // A host shown at twice its size gives 0.5 here, which cancels the enlargement.
    const double scale = std::hypot(unit.x - origin.x, unit.y - origin.y);
    grid_->setPosition(origin.x, origin.y);
    grid_->setScale(scale);
    host_.addChild(grid_);
}

}  // namespace tavlo
