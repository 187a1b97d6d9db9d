#pragma once
// A written PDF read back the way a coach's viewer reads it, with poppler's
// command-line tools (poppler-utils): its text, and a page as pixels.
#include <optional>
#include <string>

#include "platform/image/image.h"

namespace tavlo {

// The text of one page (counted from 1) as `pdftotext` extracts it in UTF-8,
// optionally only from the band `top` to `bottom` millimetres down the page;
// nothing when the tool fails. The tool turns right-to-left lines into reading
// order and wraps them in direction marks for display; the marks are left out.
std::optional<std::string> pdfText(const Bytes& pdf, int page, double top = 0, double bottom = 297);

// One page rendered in grey by `pdftoppm` at `dpi` dots per inch, or only its
// top-left `width` by `height` millimetres.
std::optional<Image> pdfPage(const Bytes& pdf, int page, int dpi, double width = 210, double height = 297);

// The text with every run of white space made one blank, and none at the ends.
std::string oneBlank(const std::string& text);

}  // namespace tavlo
