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

// What a font serves in the text flow: the alphabets the core font lacks
// (Latin, Greek and Cyrillic letters beyond its encodings, Hebrew, Arabic and
// the like), or one of the four East Asian scripts.
enum class PdfScript { Alphabetic, SimplifiedChinese, TraditionalChinese, Japanese, Korean };

// A TrueType font the text flow may embed for the characters the core font
// lacks. `family` is its name on this system: the text is laid out in that
// family, and a run of it whose font cannot be embedded is drawn as a picture.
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
    // Pictures are embedded at no more than this many pixels per inch of the
    // rectangle they fill: a larger one is scaled down to it.
    static constexpr double pictureDpi = 300;
    // The pixels that `mm` of a placed picture needs.
    static int picturePixels(double mm);

    // The installed fonts, best first within each script (for the alphabets a
    // metric twin of Helvetica, then a sans with the widest reach), found by
    // family; a font that is not installed is left out.
    static const std::vector<PdfFont>& installedFonts();

    explicit PdfDocument(std::vector<PdfFont> fonts = installedFonts());
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Starts a new page; the text position goes to its top-left margin.
    void addPage();
    // Draws the picture into the rectangle, stretched to fit; transparent
    // pixels show white. A picture with many colours (a photo) goes in as
    // JPEG, one of few colours (a drawing) losslessly.
    void image(const Image& picture, double x, double y, double width, double height);
    // A rectangle that opens `url` when tapped.
    void link(double x, double y, double width, double height, const std::string& url);
    // A core font: "Arial" or "Helvetica", "Times", "Courier" (any case);
    // other families fall back to Helvetica. Size in points.
    void setFont(const std::string& family, double sizePoints);
    // The language code ("ja", "zh-TW", ...) of the text written next: it picks
    // the font of Han characters in a text without kana.
    void setLanguage(const std::string& code);
    // Writes UTF-8 text from the current text position. The text is composed
    // (NFC) first; each "\n" starts a new paragraph. Paragraphs are shaped and
    // ordered as their script reads (right to left ones end at the right
    // margin), wrapped inside the margins where the script allows a break (a
    // word longer than a line is cut where the line ends; a soft hyphen shows
    // only where a line breaks at it); lines are `lineHeight` apart, and a line
    // that would pass the bottom margin goes onto a new page. Characters are
    // real text: in the core font where its WinAnsi or else its ISO8859-2
    // encoding has them, else in an embedded font; only a run that no font can
    // give as text is drawn as a picture.
    void write(double lineHeight, const std::string& text);

    int pageCount() const;
    // The characters written so far that no installed font has, each once, in
    // the order they came; they take no room on the page.
    const std::u32string& missingCharacters() const;
    // The whole document; nothing when the writer failed.
    std::optional<Bytes> bytes();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavlo
