#pragma once
// The ten colours of the stroke and label colour pickers, and a swatch grid
// that offers them: two per row, square swatches, no spacing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/display/display.h"

namespace tavlo {

// White, black, purple, blue, aqua, green, yellow, orange, red, brown.
const std::array<std::uint32_t, 10>& drawing_palette();

// Opens over the whole stage when its button is tapped: tapping a swatch
// chooses that colour and closes it, tapping beside the swatches just closes it.
class SwatchPicker {
public:
    // `host` holds the grid while it is open (the app's top container).
    SwatchPicker(Container& host, std::function<void(std::uint32_t)> chosen);
    ~SwatchPicker();
    SwatchPicker(const SwatchPicker&) = delete;
    SwatchPicker& operator=(const SwatchPicker&) = delete;

    // Shows the grid under `button`, swatches `side` stage units wide.
    void open(const DisplayObject& button, double side);
    void close();
    bool isOpen() const;
    std::uint32_t selectedColor() const { return selected_; }
    // The swatch of palette place `index` (0-9) while open, else nullptr.
    DisplayObject* swatch(int index) const;

private:
    Container& host_;
    std::function<void(std::uint32_t)> chosen_;
    std::shared_ptr<Container> grid_;
    std::uint32_t selected_ = 0x000000;
};

}  // namespace tavlo
