#pragma once
// PDF documents of A4 portrait pages, measured in millimetres from the top-left
// corner of the page: placed pictures, web links and flowing text.
//
// A document is built by one thread at a time; it may be built off the UI
// thread (the pictures it is handed are only read).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/image/image.h"

namespace tavlo {

// The scripts that need a font of their own in the text flow.
enum class PdfScript { SimplifiedChinese, TraditionalChinese, Japanese, Korean };

// A TrueType font the text flow may embed for the characters the core font
// lacks. `family` is its name on this system: a character whose font cannot be
// embedded is drawn as a small picture in that family.
struct PdfFont {
    PdfScript script;
    std::string family;
    std::string file;  // a .ttf, or a .ttc holding the font as face `face`
    int face = 0;
};

class PdfDocument {
public:
    static constexpr double pageWidth = 210, pageHeight = 297;
    // The left and right margins of the text flow.
    static constexpr double margin = 10;
    // How far down a fresh page's text starts: a first line of 5 mm ends above
    // anything placed from 7 mm down.
    static constexpr double textTop = 1;

    // The installed fonts of the four scripts, found by family; a font that is
    // not installed is left out.
    static const std::vector<PdfFont>& installedFonts();

    explicit PdfDocument(std::vector<PdfFont> fonts = installedFonts());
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
    // The language code ("ja", "zh-TW", ...) of the text written next: it picks
    // the font of a character that several scripts share, such as the Han
    // characters of Chinese and Japanese.
    void setLanguage(const std::string& code);
    // Writes UTF-8 text from the current text position, wrapping at the right
    // margin at blanks and between Chinese or Japanese characters (a word longer
    // than a line is cut where the line ends); each "\n" starts a new line,
    // lines are `lineHeight` apart, and a line that would pass the bottom margin
    // goes onto a new page. Each character is real text in the core font, in
    // its WinAnsi or else its ISO8859-2 encoding, or else in an embedded font;
    // only one that none of these has is drawn as a small picture.
    void write(double lineHeight, const std::string& text);

    int pageCount() const;
    // The characters written so far that no font could show, each once, in the
    // order they came; they take no room on the page.
    const std::u32string& missingCharacters() const;
    // The whole document; nothing when the writer failed.
    std::optional<Bytes> bytes();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavlo
