#pragma once
// PDF documents of A4 portrait pages, measured in millimetres from the top-left
// corner of the page: placed pictures, web links and flowing text.
//
// A document is built by one thread at a time; it may be built off the UI
// thread (the pictures it is handed are only read).
#include <memory>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "platform/image/image.h"

namespace tavlo {

class PdfDocument {
public:
    static constexpr double pageWidth = 210, pageHeight = 297;
    // The margins of the text flow; a fresh page's text starts at the top-left one.
    static constexpr double margin = 10;

    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Starts a new page; the text position goes to its top-left margin.
    void addPage();
    // Draws the picture into the rectangle, stretched to fit; transparent
    // pixels show white.
    void image(const Image& picture, double x, double y, double width, double height);
    // A rectangle that opens `url` when tapped.
    void link(double x, double y, double width, double height, const std::string& url);
    // A core font: "Arial" or "Helvetica", "Times", "Courier" (any case);
    // other families fall back to Helvetica. Size in points.
    void setFont(const std::string& family, double sizePoints);
    // Writes UTF-8 text from the current text position, wrapping at the right
    // margin; each "\n" starts a new line, lines are `lineHeight` apart, and a
    // line that would pass the bottom margin goes onto a new page.
    void write(double lineHeight, const std::string& text);

    int pageCount() const;
    // Whether characters were written that no available font could show
    // (they come out as "?").
    bool lostCharacters() const;
    // The whole document; nothing when the writer failed.
    std::optional<Bytes> bytes();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavlo
