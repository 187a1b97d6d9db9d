#include "platform/pdf/pdf.h"

#include <fontconfig/fontconfig.h>
#include <hpdf.h>
#include <hpdf_fontdef.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace tavlo {

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;
// Text stops this far above the page's foot and goes on on a new page.
constexpr double bottomMargin = 20;

// A character no font can give as text is drawn as a small picture at this
// many pixels per point.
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

std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

bool isHangul(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xA960 && cp <= 0xA97F) ||
           (cp >= 0xAC00 && cp <= 0xD7FF);
}

bool isKana(char32_t cp) {
    return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0xFF65 && cp <= 0xFF9F);
}

// Chinese and Japanese have no blanks between words: a line may break before
// and after each of their characters. Korean breaks at blanks.
bool breaksAnywhere(char32_t cp) {
    return isKana(cp) || (cp >= 0x2E80 && cp <= 0x303F) || (cp >= 0x3190 && cp <= 0x9FFF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

constexpr PdfScript allScripts[] = {PdfScript::SimplifiedChinese, PdfScript::TraditionalChinese,
                                    PdfScript::Japanese, PdfScript::Korean};

PdfScript scriptOfLanguage(const std::string& code) {
    std::string lower;
    for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto starts = [&](const char* prefix) { return lower.rfind(prefix, 0) == 0; };
    if (starts("ja")) return PdfScript::Japanese;
    if (starts("ko")) return PdfScript::Korean;
    if (starts("zh-tw") || starts("zh_tw") || starts("zh-hk") || starts("zh_hk") || starts("zh-hant"))
        return PdfScript::TraditionalChinese;
    return PdfScript::SimplifiedChinese;
}

// The scripts whose fonts are tried for a character, best first: Hangul and
// kana have a script of their own; the rest (Han above all) follows the language.
std::vector<PdfScript> scriptOrder(char32_t cp, PdfScript language) {
    const PdfScript first = isHangul(cp) ? PdfScript::Korean : isKana(cp) ? PdfScript::Japanese : language;
    std::vector<PdfScript> order{first};
    for (PdfScript s : allScripts)
        if (s != first) order.push_back(s);
    return order;
}

const char* notoFamily(PdfScript script) {
    switch (script) {
        case PdfScript::SimplifiedChinese: return "Noto Sans CJK SC";
        case PdfScript::TraditionalChinese: return "Noto Sans CJK TC";
        case PdfScript::Japanese: return "Noto Sans CJK JP";
        case PdfScript::Korean: return "Noto Sans CJK KR";
    }
    return "Noto Sans CJK SC";
}

// Whether the file holds TrueType outlines, alone or as face `face` of a
// collection, with the tables the writer reads lying inside the file: libharu
// trusts what it reads and crashes on a file that is no font. Tells too
// whether the file is a collection.
std::optional<bool> trueTypeFile(const std::string& file, int face) {
    std::ifstream in(file, std::ios::binary);
    if (!in.seekg(0, std::ios::end)) return std::nullopt;
    const std::streamoff size = in.tellg();
    auto number = [&](std::streamoff at, int bytes) -> std::optional<std::uint32_t> {
        unsigned char b[4] = {};
        if (at < 0 || at + bytes > size || !in.seekg(at) || !in.read(reinterpret_cast<char*>(b), bytes))
            return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | b[i];
        return v;
    };
    const auto tag = number(0, 4);
    if (!tag) return std::nullopt;
    const bool collection = *tag == 0x74746366;  // "ttcf"
    std::streamoff start = 0;
    if (collection) {
        const auto faces = number(8, 4);
        const auto offset = faces && face >= 0 && static_cast<std::uint32_t>(face) < *faces
                                ? number(12 + 4 * static_cast<std::streamoff>(face), 4)
                                : std::nullopt;
        if (!offset) return std::nullopt;
        start = *offset;
    } else if (face != 0) {
        return std::nullopt;
    }
    const auto version = number(start, 4), tables = number(start + 4, 2);
    if (!version || (*version != 0x00010000 && *version != 0x74727565) || !tables || *tables == 0 || *tables > 64)
        return std::nullopt;
    std::set<std::string> found;
    for (std::uint32_t i = 0; i < *tables; ++i) {
        const std::streamoff entry = start + 12 + 16 * static_cast<std::streamoff>(i);
        const auto name = number(entry, 4), offset = number(entry + 8, 4), length = number(entry + 12, 4);
        if (!name || !offset || !length || static_cast<std::streamoff>(*offset) + *length > size) return std::nullopt;
        found.insert({static_cast<char>(*name >> 24), static_cast<char>(*name >> 16), static_cast<char>(*name >> 8),
                      static_cast<char>(*name)});
    }
    for (const char* needed : {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"})
        if (!found.count(needed)) return std::nullopt;
    return collection;
}

void onError(HPDF_STATUS, HPDF_STATUS, void* user);

}  // namespace

const std::vector<PdfFont>& PdfDocument::installedFonts() {
    static const std::vector<PdfFont> fonts = [] {
        const struct {
            PdfScript script;
            const char* family;
        } wanted[] = {{PdfScript::SimplifiedChinese, "AR PL UMing CN"},
                      {PdfScript::TraditionalChinese, "AR PL UMing TW"},
                      {PdfScript::Japanese, "IPAGothic"},
                      {PdfScript::Korean, "NanumGothic"}};
        std::vector<PdfFont> found;
        if (!FcInit()) return found;
        for (const auto& w : wanted) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(w.family));
            FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, nullptr);
            FcFontSet* set = FcFontList(nullptr, pattern, objects);
            // Of the family's faces, the one nearest to regular weight.
            std::optional<PdfFont> best;
            int bestDistance = 0;
            for (int i = 0; set && i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                int index = 0, weight = FC_WEIGHT_REGULAR;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
                const int distance = std::abs(weight - FC_WEIGHT_REGULAR);
                if (best && distance >= bestDistance) continue;
                best = PdfFont{w.script, w.family, reinterpret_cast<const char*>(file), index};
                bestDistance = distance;
            }
            if (best) found.push_back(*best);
            if (set) FcFontSetDestroy(set);
            FcObjectSetDestroy(objects);
            FcPatternDestroy(pattern);
        }
        return found;
    }();
    return fonts;
}

struct PdfDocument::Impl {
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    bool failed = false;
    // While a TrueType font loads, an error only means that font is unusable.
    bool loadingFont = false;
    bool fontFailed = false;
    int pages = 0;
    std::string family = "Helvetica";
    double size = 12;
    double x = margin, y = textTop;  // the text position, mm from the top-left
    double lineHeight = 5;
    PdfScript language = PdfScript::SimplifiedChinese;
    std::u32string missing;

    // The core font in its two encodings, and which character each byte is.
    HPDF_Font winAnsi = nullptr, latin2 = nullptr;
    std::unordered_map<char32_t, char> winAnsiBytes, latin2Bytes;

    struct TrueType {
        PdfFont font;
        bool tried = false;
        HPDF_Font handle = nullptr;
        HPDF_FontDef def = nullptr;
    };
    std::vector<TrueType> trueTypes;

    struct Picture {
        HPDF_Image image = nullptr;
        double advance = 0, width = 0, height = 0;  // mm
    };
    std::map<std::tuple<char32_t, double, double, PdfScript>, std::optional<Picture>> pictures;

    // One character of a word: its bytes in a font, or its picture.
    struct Segment {
        HPDF_Font font = nullptr;
        std::string bytes;
        const Picture* picture = nullptr;
        double width = 0;
    };
    // The text run being gathered on the current line, drawn in one go.
    HPDF_Font runFont = nullptr;
    std::string runBytes;
    double runX = 0;

    double toX(double mm) const { return mm * pointsPerMm; }
    double toY(double mm) const { return (pageHeight - mm) * pointsPerMm; }

    void coreFonts() {
        if (winAnsi) return;
        winAnsi = HPDF_GetFont(doc, family.c_str(), "WinAnsiEncoding");
        latin2 = HPDF_GetFont(doc, family.c_str(), "ISO8859-2");
        HPDF_Encoder winAnsiEncoder = HPDF_GetEncoder(doc, "WinAnsiEncoding");
        HPDF_Encoder latin2Encoder = HPDF_GetEncoder(doc, "ISO8859-2");
        winAnsiBytes.clear();
        latin2Bytes.clear();
        for (int b = 0x20; b <= 0xFF; ++b) {
            const auto byte = static_cast<HPDF_UINT16>(b);
            if (winAnsi && winAnsiEncoder) {
                const char32_t u = HPDF_Encoder_GetUnicode(winAnsiEncoder, byte);
                if (u >= 0x20 && HPDF_Font_GetUnicodeWidth(winAnsi, static_cast<HPDF_UNICODE>(u)) > 0)
                    winAnsiBytes.emplace(u, static_cast<char>(b));
            }
            if (latin2 && latin2Encoder) {
                const char32_t u = HPDF_Encoder_GetUnicode(latin2Encoder, byte);
                if (u >= 0x20 && HPDF_Font_GetUnicodeWidth(latin2, static_cast<HPDF_UNICODE>(u)) > 0)
                    latin2Bytes.emplace(u, static_cast<char>(b));
            }
        }
    }

    // The embedded font, loaded on first use; nothing when its file cannot be
    // embedded (missing, no TrueType, or not to be embedded).
    TrueType* trueType(TrueType& t) {
        if (!t.tried) {
            t.tried = true;
            for (TrueType& other : trueTypes)  // the same face serves two scripts
                if (&other != &t && other.handle && other.font.file == t.font.file && other.font.face == t.font.face) {
                    t.handle = other.handle;
                    t.def = other.def;
                    return &t;
                }
            const std::optional<bool> collection = trueTypeFile(t.font.file, t.font.face);
            if (!collection) return nullptr;
            loadingFont = true;
            fontFailed = false;
            const char* name =
                *collection
                    ? HPDF_LoadTTFontFromFile2(doc, t.font.file.c_str(), static_cast<HPDF_UINT>(t.font.face), HPDF_TRUE)
                    : HPDF_LoadTTFontFromFile(doc, t.font.file.c_str(), HPDF_TRUE);
            if (name && !fontFailed) {
                t.handle = HPDF_GetFont(doc, name, "UTF-8");
                t.def = HPDF_GetFontDef(doc, name);
            }
            if (fontFailed || !t.def) t.handle = nullptr;
            loadingFont = false;
            if (fontFailed) HPDF_ResetError(doc);
        }
        return t.handle ? &t : nullptr;
    }

    double textWidth(HPDF_Font font, const std::string& bytes) const {
        const HPDF_TextWidth w = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                                     static_cast<HPDF_UINT>(bytes.size()));
        return w.width * size / 1000.0 / pointsPerMm;
    }

    // How one character goes onto the page; nothing when no road can draw it.
    std::optional<Segment> segment(char32_t cp) {
        coreFonts();
        for (auto [font, bytes] : {std::pair{winAnsi, &winAnsiBytes}, {latin2, &latin2Bytes}})
            if (auto at = bytes->find(cp); at != bytes->end()) {
                const std::string byte(1, at->second);
                return Segment{font, byte, nullptr, textWidth(font, byte)};
            }
        const std::vector<PdfScript> order = scriptOrder(cp, language);
        // The embedded fonts read only the basic plane of a font's character map.
        if (cp >= 0x20 && cp <= 0xFFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
            for (PdfScript script : order)
                for (TrueType& t : trueTypes) {
                    if (t.font.script != script || !trueType(t)) continue;
                    if (HPDF_TTFontDef_GetGlyphid(t.def, static_cast<HPDF_UINT16>(cp)) == 0) continue;
                    const std::string bytes = utf8(cp);
                    return Segment{t.handle, bytes, nullptr, textWidth(t.handle, bytes)};
                }
        }
        if (const Picture* picture = glyphPicture(cp, order)) return Segment{nullptr, {}, picture, picture->advance};
        return std::nullopt;
    }

    // The character drawn as a picture one line high, in the fonts of its
    // scripts or any other installed font that has it; kept for repeats.
    const Picture* glyphPicture(char32_t cp, const std::vector<PdfScript>& order) {
        auto [at, added] = pictures.try_emplace({cp, size, lineHeight, order.front()});
        if (!added) return at->second ? &*at->second : nullptr;

        QStringList families;
        for (PdfScript script : order)
            for (const TrueType& t : trueTypes)
                if (t.font.script == script) families << QString::fromStdString(t.font.family);
        for (PdfScript script : order) families << QString::fromLatin1(notoFamily(script));
        QFont font;
        font.setFamilies(families);
        font.setStyleHint(QFont::SansSerif);
        font.setHintingPreference(QFont::PreferNoHinting);  // the outline as the font has it
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * glyphScale))));
        const QString text = QString::fromUcs4(&cp, 1);

        // Which font the shaping finds, if any: a glyph 0 is the empty box.
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        bool found = line.isValid() && !layout.glyphRuns().isEmpty();
        for (const QGlyphRun& run : layout.glyphRuns())
            for (quint32 glyph : run.glyphIndexes()) found = found && glyph != 0;
        const double advancePx = found ? line.naturalTextWidth() : 0;
        if (advancePx <= 0) return nullptr;

        const int widthPx = std::max(1, static_cast<int>(std::ceil(advancePx)));
        const int heightPx = std::max(1, static_cast<int>(std::ceil(lineHeight * pointsPerMm * glyphScale)));
        QImage picture(widthPx, heightPx, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(Qt::black);
            // The same baseline as the text on this line.
            const double baseline = (0.5 * lineHeight + 0.3 * size / pointsPerMm) * pointsPerMm * glyphScale;
            layout.draw(&painter, QPointF(0, baseline - line.ascent()));
        }
        const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
        std::vector<HPDF_BYTE> pixels;
        pixels.reserve(static_cast<std::size_t>(widthPx) * heightPx);
        for (int row = 0; row < heightPx; ++row) {
            const uchar* scan = gray.constScanLine(row);
            pixels.insert(pixels.end(), scan, scan + widthPx);
        }
        HPDF_Image image = HPDF_LoadRawImageFromMem(doc, pixels.data(), static_cast<HPDF_UINT>(widthPx),
                                                    static_cast<HPDF_UINT>(heightPx), HPDF_CS_DEVICE_GRAY, 8);
        if (!image) return nullptr;
        const double mmPerPx = 1 / glyphScale / pointsPerMm;
        at->second = Picture{image, advancePx * mmPerPx, widthPx * mmPerPx, heightPx * mmPerPx};
        return &*at->second;
    }

    void flushRun() {
        if (runBytes.empty()) return;
        const double baseline = y + 0.5 * lineHeight + 0.3 * size / pointsPerMm;
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, runFont, static_cast<HPDF_REAL>(size));
        HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(toX(runX)), static_cast<HPDF_REAL>(toY(baseline)),
                          runBytes.c_str());
        HPDF_Page_EndText(page);
        runBytes.clear();
    }

    void newLine() {
        flushRun();
        x = margin;
        y += lineHeight;
        if (y + lineHeight > pageHeight - bottomMargin) newPage();
    }

    void newPage() {
        flushRun();
        page = HPDF_AddPage(doc);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        ++pages;
        x = margin;
        y = textTop;
    }

    void draw(const Segment& s) {
        if (s.picture) {
            flushRun();
            const Picture& p = *s.picture;
            const auto left = static_cast<HPDF_REAL>(toX(x)), foot = static_cast<HPDF_REAL>(toY(y + p.height));
            HPDF_Page_DrawImage(page, p.image, left, foot, static_cast<HPDF_REAL>(p.width * pointsPerMm),
                                static_cast<HPDF_REAL>(p.height * pointsPerMm));
        } else {
            if (s.font != runFont) flushRun();
            if (runBytes.empty()) {
                runFont = s.font;
                runX = x;
            }
            runBytes += s.bytes;
        }
        x += s.width;
    }

    // A word, or a run of blanks, placed in the flow, one segment per
    // character: a word that does not fit goes onto the next line, and one
    // longer than a whole line is cut where the lines end; blanks at a line's
    // end are dropped.
    void place(const std::vector<Segment>& word, bool blank) {
        if (word.empty()) return;
        double w = 0;
        for (const Segment& s : word) w += s.width;
        const double right = pageWidth - margin;
        if (blank && x + w > right) {
            newLine();
            return;
        }
        if (!blank && x > margin && x + w > right) newLine();
        for (const Segment& s : word) {
            if (x > margin && x + s.width > right) newLine();
            draw(s);
        }
    }
};

namespace {

void onError(HPDF_STATUS, HPDF_STATUS, void* user) {
    auto* d = static_cast<PdfDocument::Impl*>(user);
    if (d->loadingFont) d->fontFailed = true;
    else d->failed = true;
}

}  // namespace

PdfDocument::PdfDocument(std::vector<PdfFont> fonts) : impl_(std::make_unique<Impl>()) {
    for (PdfFont& font : fonts) impl_->trueTypes.push_back({std::move(font)});
    impl_->doc = HPDF_New(onError, impl_.get());
    if (!impl_->doc) {
        impl_->failed = true;
        return;
    }
    HPDF_UseUTFEncodings(impl_->doc);
    // Pictures and embedded fonts are the bulk; page text stays readable in the file.
    HPDF_SetCompressionMode(impl_->doc, HPDF_COMP_IMAGE | HPDF_COMP_METADATA);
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
    impl_->winAnsi = impl_->latin2 = nullptr;
}

void PdfDocument::setLanguage(const std::string& code) { impl_->language = scriptOfLanguage(code); }

void PdfDocument::write(double lineHeight, const std::string& text) {
    Impl& d = *impl_;
    if (!d.page) return;
    d.lineHeight = lineHeight;
    std::vector<Impl::Segment> word;
    bool wordBlank = false;
    auto finish = [&] {
        d.place(word, wordBlank);
        word.clear();
    };
    for (char32_t cp : codePoints(text)) {
        if (cp == '\n') {
            finish();
            d.newLine();
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        const bool blank = cp == ' ';
        const bool alone = !blank && breaksAnywhere(cp);
        if (!word.empty() && (blank != wordBlank || alone)) finish();
        std::optional<Impl::Segment> s = d.segment(cp);
        if (!s) {
            if (d.missing.find(cp) == std::u32string::npos) d.missing += cp;
            continue;
        }
        word.push_back(std::move(*s));
        wordBlank = blank;
        if (alone) finish();
    }
    finish();
    d.flushRun();
}

int PdfDocument::pageCount() const { return impl_->pages; }

const std::u32string& PdfDocument::missingCharacters() const { return impl_->missing; }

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
