#include "platform/pdf/pdf.h"

#include <hpdf.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace tavlo {

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;
// Text stops this far above the page's foot and goes on on a new page.
constexpr double bottomMargin = 20;

// TrueType fonts with CJK glyphs that the writer can embed for text the core
// fonts cannot show. CFF-outlined OpenType fonts (.otf, most .ttc) cannot be
// embedded by the writer, so only glyf-outlined files are named here.
const char* const fallbackFonts[] = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf",
    "/usr/share/fonts/truetype/arphic/uming.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};

// Splits UTF-8 into code points; a broken sequence gives U+FFFD.
std::vector<char32_t> codePoints(const std::string& text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        bool ok = extra >= 0 && i + extra < text.size();
        char32_t cp = ok ? (extra == 0 ? c : c & (0x3F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            ok = (d >> 6) == 2;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// What the core fonts show, in their WinAnsi encoding (Latin-1 there).
bool coreShows(char32_t cp) { return (cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp <= 0xFF); }

}  // namespace

struct PdfDocument::Impl {
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    bool failed = false;
    bool lost = false;
    int pages = 0;
    std::string family = "Helvetica";
    double size = 12;
    double x = margin, y = margin;  // the text position, mm from the top-left
    HPDF_Font core = nullptr;
    HPDF_Font wide = nullptr;
    bool wideTried = false;

    HPDF_Font coreFont() {
        if (!core) core = HPDF_GetFont(doc, family.c_str(), "WinAnsiEncoding");
        return core;
    }

    HPDF_Font wideFont() {
        if (wideTried) return wide;
        wideTried = true;
        std::vector<std::string> candidates;
        if (const char* own = std::getenv("TAVLO_PDF_FONT"); own && *own) candidates.emplace_back(own);
        for (const char* path : fallbackFonts) candidates.emplace_back(path);
        const bool failedBefore = failed;
        for (const std::string& path : candidates) {
            if (!fileExists(path)) continue;
            if (HPDF_UseUTFEncodings(doc) != HPDF_OK) break;
            const bool collection = path.size() > 4 && path.compare(path.size() - 4, 4, ".ttc") == 0;
            const char* name = collection ? HPDF_LoadTTFontFromFile2(doc, path.c_str(), 0, HPDF_TRUE)
                                          : HPDF_LoadTTFontFromFile(doc, path.c_str(), HPDF_TRUE);
            if (name) wide = HPDF_GetFont(doc, name, "UTF-8");
            if (wide) break;
            // A font the writer refuses is no failure of the document.
            HPDF_ResetError(doc);
            failed = failedBefore;
        }
        return wide;
    }

    double toX(double mm) const { return mm * pointsPerMm; }
    double toY(double mm) const { return (pageHeight - mm) * pointsPerMm; }

    void newLine(double lineHeight) {
        x = margin;
        y += lineHeight;
        if (y + lineHeight > pageHeight - bottomMargin) {
            newPage();
        }
    }

    void newPage() {
        page = HPDF_AddPage(doc);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        ++pages;
        x = margin;
        y = margin;
    }

    double widthMm(HPDF_Font font, const std::string& bytes) {
        HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
        return HPDF_Page_TextWidth(page, bytes.c_str()) / pointsPerMm;
    }

    void draw(HPDF_Font font, const std::string& bytes, double lineHeight) {
        const double sizeMm = size / pointsPerMm;
        const double baseline = y + 0.5 * lineHeight + 0.3 * sizeMm;
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, static_cast<HPDF_REAL>(size));
        HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(toX(x)), static_cast<HPDF_REAL>(toY(baseline)), bytes.c_str());
        HPDF_Page_EndText(page);
    }

    // One piece of the flow: a word or run of blanks in the core font, or one
    // character in the wide font.
    void piece(HPDF_Font font, const std::string& bytes, bool blank, double lineHeight) {
        if (bytes.empty()) return;
        const double w = widthMm(font, bytes);
        if (!blank && x > margin && x + w > pageWidth - margin) newLine(lineHeight);
        if (blank && x + w > pageWidth - margin) {  // blanks at a line's end are dropped
            newLine(lineHeight);
            return;
        }
        draw(font, bytes, lineHeight);
        x += w;
    }
};

namespace {

void onError(HPDF_STATUS, HPDF_STATUS, void* user) { static_cast<PdfDocument::Impl*>(user)->failed = true; }

}  // namespace

PdfDocument::PdfDocument() : impl_(std::make_unique<Impl>()) {
    impl_->doc = HPDF_New(onError, impl_.get());
    if (!impl_->doc) {
        impl_->failed = true;
        return;
    }
    // Pictures are the bulk; page text stays readable in the file.
    HPDF_SetCompressionMode(impl_->doc, HPDF_COMP_IMAGE);
}

PdfDocument::~PdfDocument() {
    if (impl_->doc) HPDF_Free(impl_->doc);
}

void PdfDocument::addPage() {
    if (!impl_->doc) return;
    impl_->newPage();
}

void PdfDocument::image(const Image& picture, double x, double y, double width, double height) {
    if (!impl_->page || picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    const int w = picture.width(), h = picture.height();
    std::vector<HPDF_BYTE> rgb(static_cast<std::size_t>(w) * h * 3);
    std::size_t i = 0;
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const std::uint32_t argb = picture.pixel(col, row);
            const std::uint32_t a = argb >> 24;
            for (int shift : {16, 8, 0}) {
                const std::uint32_t c = (argb >> shift) & 0xFF;
                rgb[i++] = static_cast<HPDF_BYTE>((c * a + 255 * (255 - a) + 127) / 255);
            }
        }
    }
    HPDF_Image img = HPDF_LoadRawImageFromMem(impl_->doc, rgb.data(), static_cast<HPDF_UINT>(w),
                                              static_cast<HPDF_UINT>(h), HPDF_CS_DEVICE_RGB, 8);
    if (!img) return;
    HPDF_Page_DrawImage(impl_->page, img, static_cast<HPDF_REAL>(impl_->toX(x)),
                        static_cast<HPDF_REAL>(impl_->toY(y + height)), static_cast<HPDF_REAL>(width * pointsPerMm),
                        static_cast<HPDF_REAL>(height * pointsPerMm));
}

void PdfDocument::link(double x, double y, double width, double height, const std::string& url) {
    if (!impl_->page) return;
    HPDF_Rect rect{static_cast<HPDF_REAL>(impl_->toX(x)), static_cast<HPDF_REAL>(impl_->toY(y + height)),
                   static_cast<HPDF_REAL>(impl_->toX(x + width)), static_cast<HPDF_REAL>(impl_->toY(y))};
    HPDF_Annotation annot = HPDF_Page_CreateURILinkAnnot(impl_->page, rect, url.c_str());
    if (annot) HPDF_LinkAnnot_SetBorderStyle(annot, 0, 0, 0);
}

void PdfDocument::setFont(const std::string& family, double sizePoints) {
    std::string lower;
    for (char c : family) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    impl_->family = lower == "times" ? "Times-Roman" : lower == "courier" ? "Courier" : "Helvetica";
    impl_->size = sizePoints;
    impl_->core = nullptr;
}

void PdfDocument::write(double lineHeight, const std::string& text) {
    Impl& d = *impl_;
    if (!d.page) return;
    HPDF_Font core = d.coreFont();
    if (!core) return;
    std::string word;
    bool wordBlank = false;
    auto flush = [&] {
        d.piece(core, word, wordBlank, lineHeight);
        word.clear();
    };
    for (char32_t cp : codePoints(text)) {
        if (cp == '\n') {
            flush();
            d.newLine(lineHeight);
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        if (coreShows(cp)) {
            const bool blank = cp == ' ';
            if (!word.empty() && blank != wordBlank) flush();
            wordBlank = blank;
            word += static_cast<char>(static_cast<unsigned char>(cp));
            continue;
        }
        flush();
        if (HPDF_Font wide = d.wideFont()) {
            std::string one;
            appendUtf8(one, cp);
            d.piece(wide, one, false, lineHeight);
        } else {
            d.lost = true;
            d.piece(core, "?", false, lineHeight);
        }
    }
    flush();
}

int PdfDocument::pageCount() const { return impl_->pages; }

bool PdfDocument::lostCharacters() const { return impl_->lost; }

std::optional<Bytes> PdfDocument::bytes() {
    Impl& d = *impl_;
    if (!d.doc || d.failed) return std::nullopt;
    if (HPDF_SaveToStream(d.doc) != HPDF_OK) return std::nullopt;
    const HPDF_UINT32 size = HPDF_GetStreamSize(d.doc);
    Bytes out(size);
    HPDF_UINT32 got = size;
    if (size > 0 && HPDF_ReadFromStream(d.doc, out.data(), &got) != HPDF_OK && got != size) return std::nullopt;
    out.resize(got);
    HPDF_ResetStream(d.doc);
    if (d.failed) return std::nullopt;
    return out;
}

}  // namespace tavlo
