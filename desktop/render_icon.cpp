// Build-time tool: renders the icon's SVG into the PNG sizes of the icon theme,
// with the program's own SVG drawing, so the installed PNGs match what the
// program shows.
// Usage: render_icon ICON.svg OUTPUT-FOLDER SIZE...  (writes SIZExSIZE/NAME.png)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/display.h"
#include "platform/files/files.h"
#include "platform/image/image.h"
#include "platform/qt/application.h"

// The icon's document is this many units square, from 0,0.
constexpr double iconUnits = 256;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUTPUT-FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    tavlo::HeadlessPlatform platform(argc, argv);
    const std::string svg = argv[1], folder = argv[2];
    std::string name = svg.substr(svg.rfind('/') + 1);
    name = name.substr(0, name.rfind('.')) + ".png";
    tavlo::Vector icon(svg);
    // Nothing to draw: the file is missing or no SVG.
    const bool drawn = icon.getBounds(&icon).width > 0;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || !drawn) {
            std::fprintf(stderr, "render_icon: cannot render %s at %s\n", svg.c_str(), argv[i]);
            return 1;
        }
        const double scale = size / iconUnits;
        const tavlo::Image image = tavlo::renderToImage(icon, size, size, tavlo::Matrix{scale, 0, 0, scale, 0, 0});
        const std::string out = tavlo::joinPath(folder, std::to_string(size) + "x" + std::to_string(size));
        std::string error;
        if (!tavlo::createFolder(out) ||
            !tavlo::writeBytesNow(tavlo::joinPath(out, name), tavlo::encodePng(image), &error)) {
            std::fprintf(stderr, "render_icon: %s: %s\n", out.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
