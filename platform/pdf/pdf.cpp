#include "platform/pdf/pdf.h"

#include <hpdf.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace tavlo {

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;
// Text stops this far above the page's foot and goes on on a new page.
constexpr double bottomMargin = 20;

// Characters the core fonts lack are drawn as small pictures at this many
// pixels per point: the writer cannot embed the CFF-outlined CJK fonts, and the
// TrueType ones it can embed lose the parts of composite glyphs.
constexpr double glyphScale = 300.0 / 72.0;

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

    HPDF_Font coreFont() {
        if (!core) core = HPDF_GetFont(doc, family.c_str(), "WinAnsiEncoding");
        return core;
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
    // character drawn as a picture.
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

    // One character drawn as a picture in the flow; false when no installed
    // font has it.
    bool glyph(char32_t cp, double lineHeight) {
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * glyphScale))));
        const QFontMetricsF metrics(font);
        const QString text = QString::fromUcs4(&cp, 1);
        const double advancePx = metrics.horizontalAdvance(text);
        if (advancePx <= 0) return false;
        const double w = advancePx / glyphScale / pointsPerMm;
        if (x > margin && x + w > pageWidth - margin) newLine(lineHeight);
        const int widthPx = std::max(1, static_cast<int>(std::ceil(advancePx)));
        const int heightPx = std::max(1, static_cast<int>(std::ceil(lineHeight * pointsPerMm * glyphScale)));
        QImage picture(widthPx, heightPx, QImage::Format_RGB888);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // The same baseline as the core font's text on this line.
            const double baseline = (0.5 * lineHeight + 0.3 * size / pointsPerMm) * pointsPerMm * glyphScale;
            painter.drawText(QPointF(0, baseline), text);
        }
        std::vector<HPDF_BYTE> rgb;
        rgb.reserve(static_cast<std::size_t>(widthPx) * heightPx * 3);
        for (int row = 0; row < heightPx; ++row) {
            const uchar* line = picture.constScanLine(row);
            rgb.insert(rgb.end(), line, line + widthPx * 3);
        }
        HPDF_Image img = HPDF_LoadRawImageFromMem(doc, rgb.data(), static_cast<HPDF_UINT>(widthPx),
                                                  static_cast<HPDF_UINT>(heightPx), HPDF_CS_DEVICE_RGB, 8);
        if (!img) return false;
        HPDF_Page_DrawImage(page, img, static_cast<HPDF_REAL>(toX(x)), static_cast<HPDF_REAL>(toY(y + lineHeight)),
                            static_cast<HPDF_REAL>(w * pointsPerMm), static_cast<HPDF_REAL>(lineHeight * pointsPerMm));
        x += w;
        return true;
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
        if (!d.glyph(cp, lineHeight)) {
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
