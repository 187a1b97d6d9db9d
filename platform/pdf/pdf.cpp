#include "platform/pdf/pdf.h"

#include <fontconfig/fontconfig.h>
#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>
#include <zlib.h>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/image/image_impl.h"

namespace tavlo {

namespace {

constexpr double pointsPerMm = 72.0 / 25.4;
// Text stops this far above the page's foot and goes on on a new page.
constexpr double bottomMargin = 20;

// Text is laid out at this many pixels per point, which is also the
// resolution of a run drawn as a picture.
constexpr double glyphScale = 300.0 / 72.0;

// A run of text in the core font moves on by the core font's own widths; it
// starts afresh where the layout puts a glyph further away than this (points).
constexpr double driftPoints = 0.25;

// How a character is printed: one of the document's TrueType faces (an index
// into them), the core font, or any installed font Qt finds for it (drawn as
// a picture).
constexpr int coreFont = -1;
constexpr int anyFont = -2;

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

// The code point at `i` of a UTF-16 text and how many units it takes.
std::pair<char32_t, int> codePointAt(const QString& text, int i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

QString fromUcs4(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

bool isMark(char32_t cp) {
    const auto category = QChar::category(cp);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// Characters that steer shaping or breaking and show nothing themselves
// (zero-width space and joiners, direction marks, variation selectors, the
// soft hyphen within a line); the signs that stand before Arabic numbers show.
bool isInvisible(char32_t cp) {
    if ((cp >= 0x0600 && cp <= 0x0605) || cp == 0x06DD || cp == 0x070F || cp == 0x08E2 || cp == 0x110BD)
        return false;
    return QChar::category(cp) == QChar::Other_Format || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           (cp >= 0xE0100 && cp <= 0xE01EF) || cp == 0x034F || cp == 0x115F || cp == 0x1160 || cp == 0x3164 ||
           cp == 0xFFA0;
}

bool isBlank(char32_t cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A); }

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

constexpr PdfScript eastAsian[] = {PdfScript::SimplifiedChinese, PdfScript::TraditionalChinese,
                                   PdfScript::Japanese, PdfScript::Korean};

// The East Asian script whose fonts a character of `script` tries first, if
// it is one of theirs. Han follows `han`: the note's kana or its language.
std::optional<PdfScript> eastAsianScript(QChar::Script script, PdfScript han) {
    switch (script) {
        case QChar::Script_Han: return han;
        case QChar::Script_Hangul: return PdfScript::Korean;
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana: return PdfScript::Japanese;
        case QChar::Script_Bopomofo: return PdfScript::TraditionalChinese;
        default: return std::nullopt;
    }
}

const char* notoFamily(PdfScript script) {
    switch (script) {
        case PdfScript::TraditionalChinese: return "Noto Sans CJK TC";
        case PdfScript::Japanese: return "Noto Sans CJK JP";
        case PdfScript::Korean: return "Noto Sans CJK KR";
        default: return "Noto Sans CJK SC";
    }
}

// The stand-in for a core font in the layout: its metric twin.
QString layoutFamily(const std::string& core) {
    if (core == "Times-Roman") return QStringLiteral("Liberation Serif");
    if (core == "Courier") return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Sans");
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

// The presentation forms (Arabic contextual forms and ligatures, Latin and
// Hebrew ligatures) by the text each stands for: a shaped glyph that only
// such a code reaches is written as that code.
const std::multimap<QString, char32_t>& presentationForms() {
    static const std::multimap<QString, char32_t> forms = [] {
        std::multimap<QString, char32_t> out;
        for (char32_t cp = 0xFB00; cp <= 0xFEFC; ++cp) {
            if (cp >= 0xFE00 && cp <= 0xFE6F) continue;  // selectors, vertical and small forms
            const QString one = QString::fromUcs4(&cp, 1);
            const QString plain = one.normalized(QString::NormalizationForm_KC);
            if (plain != one) out.emplace(plain.normalized(QString::NormalizationForm_C), cp);
        }
        return out;
    }();
    return forms;
}

// A PDF hex string of UTF-16BE units.
std::string utf16Hex(const std::u32string& text) {
    std::string out;
    char unit[8];
    for (QChar c : fromUcs4(text)) {
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(c.unicode()));
        out += unit;
    }
    return out;
}

// How far a glyph moves the pen on, in the font's pixels.
double advanceOf(const QRawFont& font, quint32 glyph) {
    const QVector<QPointF> advance = font.advancesForGlyphIndexes(QVector<quint32>{glyph});
    return advance.isEmpty() ? 0 : advance[0].x();
}

std::uint16_t be16(const std::vector<HPDF_BYTE>& b, std::size_t at) {
    return at + 1 < b.size() ? static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}

void onError(HPDF_STATUS, HPDF_STATUS, void* user);

}  // namespace

const std::vector<PdfFont>& PdfDocument::installedFonts() {
    static const std::vector<PdfFont> fonts = [] {
        const struct {
            PdfScript script;
            const char* family;
        } wanted[] = {{PdfScript::Alphabetic, "Liberation Sans"},
                      {PdfScript::Alphabetic, "DejaVu Sans"},
                      {PdfScript::SimplifiedChinese, "AR PL UMing CN"},
                      {PdfScript::TraditionalChinese, "AR PL UMing TW"},
                      {PdfScript::Japanese, "IPAGothic"},
                      {PdfScript::Korean, "NanumGothic"}};
        std::vector<PdfFont> found;
        if (!FcInit()) return found;
        for (const auto& w : wanted) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(w.family));
            FcObjectSet* objects =
                FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FONTVERSION, nullptr);
            FcFontSet* set = FcFontList(nullptr, pattern, objects);
            // Of the family's faces the upright one of normal width nearest to
            // regular weight, and of two such the newer (a family may be
            // installed in two versions).
            std::optional<PdfFont> best;
            std::tuple<int, int, int> bestRank;
            for (int i = 0; set && i < set->nfont; ++i) {
                FcChar8* file = nullptr;
                int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL,
                    version = 0;
                if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
                FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
                FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
                FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
                FcPatternGetInteger(set->fonts[i], FC_WIDTH, 0, &width);
                FcPatternGetInteger(set->fonts[i], FC_FONTVERSION, 0, &version);
                const std::tuple<int, int, int> rank{std::abs(slant - FC_SLANT_ROMAN) + std::abs(width - FC_WIDTH_NORMAL),
                                                     std::abs(weight - FC_WEIGHT_REGULAR), -version};
                if (best && rank >= bestRank) continue;
                best = PdfFont{w.script, w.family, reinterpret_cast<const char*>(file), index};
                bestRank = rank;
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

int PdfDocument::picturePixels(double mm) { return static_cast<int>(std::lround(mm / 25.4 * pictureDpi)); }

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

    struct Face {
        PdfFont font;
        // The family as Qt lays it out, asked which characters it has before
        // the font is loaded into the document.
        bool asked = false;
        QRawFont qt;
        // The embedded font, loaded when text is first written in it.
        bool tried = false;
        HPDF_Font handle = nullptr;
        HPDF_FontDef def = nullptr;
    };
    std::vector<Face> faces;
    // What each code of an embedded font stands for, for a viewer's copy and
    // search; a code in it has its glyph kept with all its parts.
    std::map<HPDF_Font, std::map<char32_t, std::u32string>> meanings;

    struct Picture {
        HPDF_Image image = nullptr;
        double width = 0, height = 0;  // mm
    };
    std::map<std::string, std::optional<Picture>> pictures;

    // The text run being gathered, drawn in one go; in points from the page's foot.
    HPDF_Font runFont = nullptr;
    std::string runBytes;
    double runX = 0, runY = 0, runEnd = 0;

    // One character, or several shaped into one glyph, as the layout placed it.
    struct Glyph {
        quint32 index;
        QPointF at;  // layout pixels; y from the line's baseline
    };
    struct Cluster {
        int from, to;  // UTF-16 units of the line's text
        int font;
        QRawFont raw;
        std::vector<Glyph> glyphs;
        bool rightToLeft = false;
    };
    // A line of a paragraph as it is printed: its text (without the soft
    // hyphens inside it and the blanks at its end, with a hyphen where it
    // breaks at a soft one), laid out alone, and its clusters left to right.
    struct Line {
        QString text;
        std::vector<Cluster> clusters;
        double width = 0;  // layout pixels
    };

    int layoutPixels() const { return std::max(1, static_cast<int>(std::lround(size * glyphScale))); }
    double mmPerPixel() const { return size / layoutPixels() / pointsPerMm; }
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

    // The core font and byte of a character, if its encodings have it.
    std::optional<std::pair<HPDF_Font, char>> coreByte(char32_t cp) {
        coreFonts();
        for (auto [font, bytes] : {std::pair{winAnsi, &winAnsiBytes}, {latin2, &latin2Bytes}})
            if (auto at = bytes->find(cp); at != bytes->end()) return std::pair{font, at->second};
        return std::nullopt;
    }

    QFont qtFont(const QStringList& families, bool merging) const {
        QFont font;
        font.setFamilies(families);
        font.setPixelSize(layoutPixels());
        font.setKerning(false);  // as the core font's text, which is not kerned
        font.setHintingPreference(QFont::PreferNoHinting);  // the outlines and advances as the font has them
        font.setStyleStrategy(merging ? QFont::PreferDefault : QFont::NoFontMerging);
        return font;
    }

    const QRawFont& qtOf(Face& f) {
        if (!f.asked) {
            f.asked = true;
            const QString family = QString::fromStdString(f.font.family);
            QRawFont raw = QRawFont::fromFont(qtFont({family}, false));
            // Qt stands in another family for one it does not know.
            if (raw.isValid() && raw.familyName().compare(family, Qt::CaseInsensitive) == 0) f.qt = raw;
        }
        return f.qt;
    }

    bool has(int font, char32_t cp) {
        if (font < 0) return false;
        const QRawFont& raw = qtOf(faces[font]);
        return raw.isValid() && raw.supportsCharacter(cp);
    }

    // The embedded font, loaded on first use; nothing when its file cannot be
    // embedded (missing, no TrueType, or not to be embedded).
    Face* loaded(Face& f) {
        if (!f.tried) {
            f.tried = true;
            for (Face& other : faces)  // the same face may serve two scripts
                if (&other != &f && other.handle && other.font.file == f.font.file && other.font.face == f.font.face) {
                    f.handle = other.handle;
                    f.def = other.def;
                    return &f;
                }
            const std::optional<bool> collection = trueTypeFile(f.font.file, f.font.face);
            if (!collection) return nullptr;
            loadingFont = true;
            fontFailed = false;
            const char* name =
                *collection
                    ? HPDF_LoadTTFontFromFile2(doc, f.font.file.c_str(), static_cast<HPDF_UINT>(f.font.face), HPDF_TRUE)
                    : HPDF_LoadTTFontFromFile(doc, f.font.file.c_str(), HPDF_TRUE);
            if (name && !fontFailed) {
                f.handle = HPDF_GetFont(doc, name, "UTF-8");
                f.def = HPDF_GetFontDef(doc, name);
            }
            if (fontFailed || !f.def) f.handle = nullptr;
            loadingFont = false;
            if (fontFailed) HPDF_ResetError(doc);
        }
        return f.handle ? &f : nullptr;
    }

    // libharu embeds the glyphs a text uses and the parts of those that are
    // built from others, but not the parts of parts: such a letter would lose
    // its inner pieces (a Vietnamese tone mark, say). Every part, however
    // deep, is marked for embedding.
    void keepAllParts(Face& f, HPDF_UINT16 glyph, int depth = 0) {
        auto* attr = static_cast<HPDF_TTFontDefAttr>(f.def->attr);
        if (!attr || !attr->stream || glyph >= attr->num_glyphs || depth > 8) return;
        const HPDF_UINT32 unit = attr->header.index_to_loc_format == 0 ? 2 : 1;
        const HPDF_UINT32 start = attr->glyph_tbl.offsets[glyph] * unit;
        const HPDF_UINT32 end = attr->glyph_tbl.offsets[glyph + 1] * unit;
        if (end <= start + 10 || end - start > 65536) return;
        std::vector<HPDF_BYTE> data(end - start);
        HPDF_UINT length = static_cast<HPDF_UINT>(data.size());
        if (HPDF_Stream_Seek(attr->stream, static_cast<HPDF_INT>(attr->glyph_tbl.base_offset + start), HPDF_SEEK_SET) !=
                HPDF_OK ||
            HPDF_Stream_Read(attr->stream, data.data(), &length) != HPDF_OK || length != data.size())
            return;
        if (static_cast<std::int16_t>(be16(data, 0)) >= 0) return;  // drawn by its own outlines
        for (std::size_t at = 10; at + 4 <= data.size();) {
            const std::uint16_t flags = be16(data, at), part = be16(data, at + 2);
            at += 4 + ((flags & 0x0001) ? 4 : 2);  // the offsets, as words or bytes
            at += (flags & 0x0008) ? 2 : (flags & 0x0040) ? 4 : (flags & 0x0080) ? 8 : 0;  // the scale
            if (part < attr->num_glyphs && !attr->glyph_tbl.flgs[part]) {
                attr->glyph_tbl.flgs[part] = 1;
                keepAllParts(f, part, depth + 1);
            }
            if (!(flags & 0x0020)) break;  // no more parts
        }
    }

    double widthPoints(HPDF_Font font, const std::string& bytes) const {
        const HPDF_TextWidth w = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()),
                                                     static_cast<HPDF_UINT>(bytes.size()));
        return w.width * size / 1000.0;
    }

    void flushRun() {
        if (runBytes.empty()) return;
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, runFont, static_cast<HPDF_REAL>(size));
        HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(runX), static_cast<HPDF_REAL>(runY), runBytes.c_str());
        HPDF_Page_EndText(page);
        runBytes.clear();
    }

    // Adds text in `font` at a point (points from the page's foot) to the run,
    // or starts a new run there.
    void show(HPDF_Font font, const std::string& bytes, double xPt, double yPt) {
        if (font != runFont || std::abs(xPt - runEnd) > driftPoints || std::abs(yPt - runY) > 0.01 ||
            runBytes.empty()) {
            flushRun();
            runFont = font;
            runX = xPt;
            runY = yPt;
            runEnd = xPt;
        }
        runBytes += bytes;
        runEnd += widthPoints(font, bytes);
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

    // The font each character of a paragraph is printed in. The core font
    // where it has the character; else the first font that has it, in the
    // order its script asks: the alphabets' faces for letters that are not
    // East Asian, the fonts of the character's East Asian script for those
    // that are; a character of no script of its own (punctuation, symbols)
    // takes the script of the text around it, and a mark the font of its
    // letter.
    std::vector<int> fonts(const QString& text, bool kana) {
        const PdfScript han = kana ? PdfScript::Japanese : language;
        std::vector<QChar::Script> scripts(text.size(), QChar::Script_Common);
        QChar::Script last = QChar::Script_Common;
        for (int i = 0; i < text.size();) {
            const auto [cp, units] = codePointAt(text, i);
            const QChar::Script s = QChar::script(cp);
            if (s != QChar::Script_Common && s != QChar::Script_Inherited) last = s;
            std::fill_n(scripts.begin() + i, units, last);
            i += units;
        }
        // What comes before the first letter takes the script of that letter.
        const auto firstLetter = std::find_if(scripts.begin(), scripts.end(),
                                              [](QChar::Script s) { return s != QChar::Script_Common; });
        if (firstLetter != scripts.end()) std::fill(scripts.begin(), firstLetter, *firstLetter);

        auto order = [&](QChar::Script script) {
            std::vector<int> out;
            auto add = [&](PdfScript s) {
                for (int k = 0; k < static_cast<int>(faces.size()); ++k)
                    if (faces[k].font.script == s) out.push_back(k);
            };
            const std::optional<PdfScript> first = eastAsianScript(script, han);
            if (!first) add(PdfScript::Alphabetic);
            add(first.value_or(han));
            for (PdfScript s : eastAsian)
                if (s != first.value_or(han)) add(s);
            if (first) add(PdfScript::Alphabetic);
            return out;
        };

        std::vector<int> chosen(text.size(), coreFont);
        int base = -1;  // where the letter the marks belong to starts
        int letterFont = coreFont;  // the font of the last letter with a direction of its own
        bool rightToLeft = false;   // and whether it reads right to left
        for (int i = 0; i < text.size();) {
            const auto [cp, units] = codePointAt(text, i);
            const QChar::Direction direction = QChar::direction(cp);
            const bool strong = direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL;
            int font = anyFont;
            if (isInvisible(cp)) {
                font = i > 0 ? chosen[i - 1] : coreFont;  // stays in the run it steers
            } else if (!strong && rightToLeft && has(letterFont, cp)) {
                // Blanks, digits and punctuation between right-to-left words
                // stay in their font, so that a viewer reads them as one line.
                font = letterFont;
            } else if (coreByte(cp)) {
                font = coreFont;
            } else if (isMark(cp) && base >= 0 && has(chosen[base], cp)) {
                font = chosen[base];
            } else {
                for (int k : order(scripts[i]))
                    if (has(k, cp)) {
                        font = k;
                        break;
                    }
                // A mark its letter's font lacks takes the letter along, so
                // that the two are shaped together.
                if (isMark(cp) && base >= 0 && font >= 0 && chosen[base] != font) {
                    const char32_t letter = codePointAt(text, base).first;
                    if (has(font, letter)) std::fill(chosen.begin() + base, chosen.begin() + i, font);
                }
            }
            if (!isMark(cp) && !isInvisible(cp)) base = i;
            if (strong) {
                letterFont = font;
                rightToLeft = direction != QChar::DirL;
            }
            std::fill_n(chosen.begin() + i, units, font);
            i += units;
        }
        return chosen;
    }

    QTextLayout::FormatRange format(int start, int length, int font) const {
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = length;
        QStringList families;
        if (font >= 0) {
            families << QString::fromStdString(faces[font].font.family);
        } else {
            families << layoutFamily(family);
            if (font == anyFont) {
                for (const Face& f : faces) families << QString::fromStdString(f.font.family);
                for (PdfScript s : eastAsian) families << QString::fromLatin1(notoFamily(s));
            }
        }
        range.format.setFont(qtFont(families, font < 0), QTextCharFormat::FontPropertiesAll);
        return range;
    }

    // A paragraph laid out in lines of the flow: the first from the text
    // position, the others from the margin.
    std::unique_ptr<QTextLayout> layOut(const QString& text, const std::vector<int>& chosen, bool rightToLeft,
                                        double firstWidthPx, double widthPx, QTextOption::WrapMode wrap,
                                        int maxLines = -1) const {
        auto layout = std::make_unique<QTextLayout>(text, qtFont({layoutFamily(family)}, true));
        QTextOption option;
        option.setWrapMode(wrap);
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setUseDesignMetrics(true);
        layout->setTextOption(option);
        QList<QTextLayout::FormatRange> ranges;
        for (int i = 0; i < text.size();) {
            int j = i;
            while (j < text.size() && chosen[j] == chosen[i]) ++j;
            ranges << format(i, j - i, chosen[i]);
            i = j;
        }
        layout->setFormats(ranges);
        layout->beginLayout();
        for (int n = 0; maxLines < 0 || n < maxLines; ++n) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(n == 0 ? firstWidthPx : widthPx);
        }
        layout->endLayout();
        return layout;
    }

    // The visible characters of a line laid out alone, left to right, as the
    // layout shaped and placed them; a character no font gave a glyph is
    // collected in `lost` at its place in the paragraph (`origin`).
    std::vector<Cluster> clusters(const QTextLayout& layout, const QString& text, const std::vector<int>& chosen,
                                  const std::vector<int>& origin, std::set<int>& lost) const {
        const QTextLine line = layout.lineAt(0);
        const double baseline = line.y() + line.ascent();
        std::vector<Cluster> out;
        for (int i = 0; i < text.size();) {
            const auto [cp, units] = codePointAt(text, i);
            Cluster c{i, i + units, chosen[i], {}, {}};
            i += units;
            if (isInvisible(cp)) continue;
            for (const QGlyphRun& run : layout.glyphRuns(c.from, units)) {
                const QVector<quint32> indexes = run.glyphIndexes();
                const QVector<QPointF> positions = run.positions();
                if (c.raw.isValid() && !(run.rawFont() == c.raw)) c.font = anyFont;  // shaped in two fonts
                c.raw = run.rawFont();
                c.rightToLeft = run.isRightToLeft();
                for (int k = 0; k < indexes.size(); ++k)
                    c.glyphs.push_back({indexes[k], {positions[k].x(), positions[k].y() - baseline}});
            }
            const bool none = std::all_of(c.glyphs.begin(), c.glyphs.end(), [](const Glyph& g) { return g.index == 0; });
            if (c.glyphs.empty() || (none && c.font != coreFont)) {
                // A mark may have gone into its letter's glyph.
                if (c.font != coreFont && !isBlank(cp) && !(c.glyphs.empty() && isMark(cp)))
                    lost.insert(origin[c.from]);
                continue;
            }
            // Characters shaped into the same glyphs are one cluster.
            auto same = [&](const Cluster& prev) {
                if (prev.glyphs.size() != c.glyphs.size() || !(prev.raw == c.raw)) return false;
                for (std::size_t k = 0; k < c.glyphs.size(); ++k)
                    if (prev.glyphs[k].index != c.glyphs[k].index || prev.glyphs[k].at != c.glyphs[k].at) return false;
                return true;
            };
            if (!out.empty() && same(out.back())) out.back().to = c.to;
            else out.push_back(std::move(c));
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Cluster& a, const Cluster& b) { return a.glyphs.front().at.x() < b.glyphs.front().at.x(); });
        return out;
    }

    // The codes that write a cluster as text in its embedded font, each with
    // the glyph it gives and what it stands for; nothing when the font cannot
    // reach the glyphs the shaping chose.
    struct Code {
        char32_t code;
        QPointF at;
        std::u32string text;
    };
    std::optional<std::vector<Code>> codes(const Cluster& c, const QString& line) const {
        const QString chars = line.mid(c.from, c.to - c.from);
        const std::u32string text = chars.toStdU32String();
        auto glyphOf = [&](char32_t cp) {
            const QVector<quint32> g = c.raw.glyphIndexesForString(QString::fromUcs4(&cp, 1));
            return g.size() == 1 ? g[0] : 0;
        };
        auto reach = [&](quint32 glyph, const std::vector<char32_t>& candidates) -> std::optional<char32_t> {
            for (char32_t cp : candidates)
                if (cp <= 0xFFFF && glyphOf(cp) == glyph) return cp;
            return std::nullopt;
        };
        std::vector<Code> out;
        if (c.glyphs.size() == 1) {
            std::vector<char32_t> candidates;
            if (text.size() == 1) {
                candidates.push_back(text[0]);
                candidates.push_back(QChar::mirroredChar(text[0]));  // a bracket in right-to-left text
            }
            const auto range = presentationForms().equal_range(chars);
            for (auto it = range.first; it != range.second; ++it) candidates.push_back(it->second);
            const auto cp = reach(c.glyphs[0].index, candidates);
            if (!cp) return std::nullopt;
            // Right-to-left text is written in the order it shows, and a
            // viewer turns it round to read it, the letters of a ligature too.
            out.push_back({*cp, c.glyphs[0].at, c.rightToLeft ? std::u32string(text.rbegin(), text.rend()) : text});
            return out;
        }
        // A glyph for each character, as a letter and its marks.
        if (c.glyphs.size() != text.size()) return std::nullopt;
        std::vector<bool> used(c.glyphs.size(), false);
        for (char32_t ch : text) {
            bool found = false;
            for (std::size_t k = 0; k < c.glyphs.size() && !found; ++k)
                if (!used[k] && ch <= 0xFFFF && glyphOf(ch) == c.glyphs[k].index) {
                    used[k] = found = true;
                    out.push_back({ch, c.glyphs[k].at, std::u32string(1, ch)});
                }
            if (!found) return std::nullopt;
        }
        return out;
    }

    // A shaped run drawn as a picture one line high, at the text's baseline;
    // kept for repeats.
    const Picture* runPicture(const QRawFont& raw, const std::vector<Glyph>& glyphs, double left) {
        const double baselinePx = (0.5 * lineHeight + 0.3 * size / pointsPerMm) / mmPerPixel();
        const int heightPx = std::max(1, static_cast<int>(std::ceil(lineHeight / mmPerPixel())));
        double right = left;
        for (const Glyph& g : glyphs)
            right = std::max({right, g.at.x() + raw.boundingRect(g.index).right(), g.at.x() + advanceOf(raw, g.index)});
        const int widthPx = std::max(1, static_cast<int>(std::ceil(right - left)));

        std::string key = (raw.familyName() + u'/' + raw.styleName()).toStdString();
        key += "/" + std::to_string(layoutPixels()) + "/" + std::to_string(heightPx);
        for (const Glyph& g : glyphs)
            key += "/" + std::to_string(g.index) + "@" + std::to_string(std::lround((g.at.x() - left) * 64)) + "," +
                   std::to_string(std::lround(g.at.y() * 64));
        auto [at, added] = pictures.try_emplace(key);
        if (!added) return at->second ? &*at->second : nullptr;

        QImage picture(widthPx, heightPx, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QGlyphRun run;
            run.setRawFont(raw);
            QVector<quint32> indexes;
            QVector<QPointF> positions;
            for (const Glyph& g : glyphs) {
                indexes << g.index;
                positions << QPointF(g.at.x() - left, g.at.y());
            }
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(Qt::black);
            painter.drawGlyphRun(QPointF(0, baselinePx), run);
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
        at->second = Picture{image, widthPx * mmPerPixel(), heightPx * mmPerPixel()};
        return &*at->second;
    }

    // One line onto the page at the text position: runs of one font as text
    // where the font reaches every glyph, else as a picture.
    void placeLine(const Line& line, double shiftPx) {
        const double k = mmPerPixel();
        const double baseline = y + 0.5 * lineHeight + 0.3 * size / pointsPerMm;
        auto xPt = [&](double px) { return toX(x + (px + shiftPx) * k); };
        auto yPt = [&](double dy) { return toY(baseline + dy * k); };
        const std::vector<Cluster>& all = line.clusters;
        for (std::size_t i = 0; i < all.size();) {
            std::size_t j = i + 1;
            auto sameRun = [&](const Cluster& a, const Cluster& b) {
                return a.font == b.font && (a.font == coreFont || a.raw == b.raw);
            };
            while (j < all.size() && sameRun(all[i], all[j])) ++j;
            const int font = all[i].font;

            if (font == coreFont) {
                for (std::size_t c = i; c < j; ++c) {
                    const Cluster& cl = all[c];
                    const QPointF at = cl.glyphs.front().at;
                    bool first = true;
                    for (char32_t ch : line.text.mid(cl.from, cl.to - cl.from).toStdU32String()) {
                        // A bracket in right-to-left text shows mirrored.
                        if (const char32_t mirror = QChar::mirroredChar(ch); mirror != ch && coreByte(mirror)) {
                            const QVector<quint32> plain = cl.raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
                            if (!plain.isEmpty() && plain[0] != cl.glyphs.front().index) ch = mirror;
                        }
                        const auto byte = coreByte(ch);
                        if (!byte) continue;
                        const std::string bytes(1, byte->second);
                        if (first) show(byte->first, bytes, xPt(at.x()), yPt(at.y()));
                        else show(byte->first, bytes, runEnd, runY);
                        first = false;
                    }
                }
                i = j;
                continue;
            }

            // Text in the embedded font, if it reaches every glyph of the run;
            // the font is loaded only then.
            std::vector<Code> written;
            bool asText = font >= 0;
            for (std::size_t c = i; c < j && asText; ++c) {
                const auto cs = codes(all[c], line.text);
                if (!cs) asText = false;
                else written.insert(written.end(), cs->begin(), cs->end());
            }
            asText = asText && loaded(faces[font]);
            if (asText) {
                Face& f = faces[font];
                for (const Code& code : written)
                    if (HPDF_TTFontDef_GetGlyphid(f.def, static_cast<HPDF_UINT16>(code.code)) == 0) asText = false;
            }
            if (asText) {
                Face& f = faces[font];
                std::stable_sort(written.begin(), written.end(),
                                 [](const Code& a, const Code& b) { return a.at.x() < b.at.x(); });
                for (const Code& code : written) {
                    if (meanings[f.handle].insert_or_assign(code.code, code.text).second)
                        keepAllParts(f, HPDF_TTFontDef_GetGlyphid(f.def, static_cast<HPDF_UINT16>(code.code)));
                    show(f.handle, utf8(code.code), xPt(code.at.x()), yPt(code.at.y()));
                }
                i = j;
                continue;
            }

            // One picture of the whole run, in the font the layout shaped it in.
            std::vector<Glyph> glyphs;
            double left = all[i].glyphs.front().at.x();
            for (std::size_t c = i; c < j; ++c)
                for (const Glyph& g : all[c].glyphs) {
                    glyphs.push_back(g);
                    left = std::min(left, g.at.x() + all[c].raw.boundingRect(g.index).left());
                }
            left = std::floor(left);
            if (const Picture* p = runPicture(all[i].raw, glyphs, left)) {
                flushRun();
                HPDF_Page_DrawImage(page, p->image, static_cast<HPDF_REAL>(xPt(left)),
                                    static_cast<HPDF_REAL>(toY(y + p->height)),
                                    static_cast<HPDF_REAL>(p->width * pointsPerMm),
                                    static_cast<HPDF_REAL>(p->height * pointsPerMm));
            }
            i = j;
        }
        flushRun();
    }

    // The lines of a paragraph: where they break, from the layout of the
    // whole paragraph in the flow's widths; what they show, from each line's
    // own layout, so that a soft hyphen takes room only where a line ends.
    std::vector<Line> lines(const QString& text, const std::vector<int>& chosen, bool rightToLeft, double firstWidth,
                            double width, std::set<int>& lost) const {
        const auto paragraph =
            layOut(text, chosen, rightToLeft, firstWidth, width, QTextOption::WrapAtWordBoundaryOrAnywhere);
        std::vector<Line> out;
        for (int n = 0; n < paragraph->lineCount(); ++n) {
            const QTextLine breaks = paragraph->lineAt(n);
            const int start = breaks.textStart();
            int end = start + breaks.textLength();
            while (end > start && isBlank(text[end - 1].unicode())) --end;
            const bool hyphen = n + 1 < paragraph->lineCount() && end > start && text[end - 1] == QChar(0xAD);
            Line line;
            std::vector<int> fonts, origin;
            for (int i = start; i < end; ++i) {
                if (text[i] == QChar(0xAD)) continue;
                line.text += text[i];
                fonts.push_back(chosen[i]);
                origin.push_back(i);
            }
            if (hyphen) {
                line.text += QLatin1Char('-');
                fonts.push_back(coreFont);
                origin.push_back(end - 1);
            }
            if (!line.text.isEmpty()) {
                const auto alone = layOut(line.text, fonts, rightToLeft, 1e9, 1e9, QTextOption::NoWrap, 1);
                line.clusters = clusters(*alone, line.text, fonts, origin, lost);
                line.width = alone->lineAt(0).naturalTextWidth();
            }
            out.push_back(std::move(line));
        }
        return out;
    }

    void paragraph(QString text, bool kana) {
        // Which way it reads: its first letter with a direction of its own.
        bool rightToLeft = false;
        for (int i = 0; i < text.size();) {
            const auto [cp, units] = codePointAt(text, i);
            const QChar::Direction d = QChar::direction(cp);
            if (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL) {
                rightToLeft = d != QChar::DirL;
                break;
            }
            i += units;
        }
        const double toPx = 1 / mmPerPixel();
        const double right = pageWidth - margin;
        std::vector<int> chosen = fonts(text, kana);
        // A first word that does not fit after the text before it goes onto a line of its own.
        if (x > margin) {
            const auto probe =
                layOut(text, chosen, rightToLeft, (right - x) * toPx, (right - x) * toPx, QTextOption::WordWrap, 1);
            if (probe->lineCount() > 0 && probe->lineAt(0).naturalTextWidth() > (right - x) * toPx) newLine();
        }
        const double firstWidth = (right - x) * toPx, width = (right - margin) * toPx;

        std::vector<Line> printed;
        for (int pass = 0;; ++pass) {
            std::set<int> lost;
            printed = lines(text, chosen, rightToLeft, firstWidth, width, lost);
            if (lost.empty() || pass == 3) break;
            // A font that does not have the character after all hands it to
            // any font that has it; a character that none has is left out.
            QString kept;
            std::vector<int> keptFonts;
            for (int i = 0; i < text.size();) {
                const auto [cp, units] = codePointAt(text, i);
                const bool gone = lost.count(i) > 0;
                if (gone && (chosen[i] == anyFont || pass >= 1)) {
                    if (missing.find(cp) == std::u32string::npos) missing += cp;
                } else {
                    kept += text.mid(i, units);
                    keptFonts.insert(keptFonts.end(), units, gone ? anyFont : chosen[i]);
                }
                i += units;
            }
            text = kept;
            chosen = keptFonts;
        }

        for (std::size_t n = 0; n < printed.size(); ++n) {
            if (n > 0) newLine();
            const double available = n == 0 ? firstWidth : width;
            // A right-to-left line ends at the right margin.
            double shift = 0;
            if (rightToLeft) {
                double extent = 0;
                for (const Cluster& c : printed[n].clusters)
                    for (const Glyph& g : c.glyphs) extent = std::max(extent, g.at.x() + advanceOf(c.raw, g.index));
                shift = available - extent;
            }
            placeLine(printed[n], shift);
            x += std::min(printed[n].width, available) * mmPerPixel();
        }
    }
};

namespace {

void onError(HPDF_STATUS, HPDF_STATUS, void* user) {
    auto* d = static_cast<PdfDocument::Impl*>(user);
    if (d->loadingFont) d->fontFailed = true;
    else d->failed = true;
}

// The share of a picture's bytes that deflating leaves, from a sample of its
// rows: a drawing keeps a few percent, a photo most of them.
double deflatedShare(const QImage& rgb) {
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return 1;
    std::vector<Bytef> out(64 * 1024);
    std::size_t in = 0;
    const int rowBytes = rgb.width() * 3;
    for (int row = 0; row < rgb.height(); row += 8) {
        z.next_in = const_cast<Bytef*>(rgb.constScanLine(row));
        z.avail_in = static_cast<uInt>(rowBytes);
        in += rowBytes;
        const bool last = row + 8 >= rgb.height();
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        } while (z.avail_out == 0);
    }
    const double share = in ? static_cast<double>(z.total_out) / in : 1;
    deflateEnd(&z);
    return share;
}

}  // namespace

PdfDocument::PdfDocument(std::vector<PdfFont> fonts) : impl_(std::make_unique<Impl>()) {
    for (PdfFont& font : fonts) {
        Impl::Face face;
        face.font = std::move(font);
        impl_->faces.push_back(std::move(face));
    }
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
    const QImage* source = qimageOf(picture);
    if (!impl_->page || !source || source->isNull()) return;
    // No more pixels than the rectangle shows at the pictures' resolution.
    const int w = std::min(source->width(), std::max(1, picturePixels(width)));
    const int h = std::min(source->height(), std::max(1, picturePixels(height)));
    QImage scaled = w < source->width() || h < source->height()
                        ? source->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        : *source;
    QImage rgb;
    if (scaled.hasAlphaChannel()) {
        rgb = QImage(scaled.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        QPainter painter(&rgb);
        painter.drawImage(0, 0, scaled);
    } else {
        rgb = scaled.convertToFormat(QImage::Format_RGB888);
    }
    scaled = QImage();

    HPDF_Image img = nullptr;
    if (deflatedShare(rgb) > 0.25) {
        const Bytes jpeg = encodeJpeg(wrapQImage(std::move(rgb)), 90);
        if (!jpeg.empty())
            img = HPDF_LoadJpegImageFromMem(impl_->doc, jpeg.data(), static_cast<HPDF_UINT>(jpeg.size()));
    } else {
        std::vector<HPDF_BYTE> pixels;
        pixels.reserve(static_cast<std::size_t>(rgb.width()) * rgb.height() * 3);
        for (int row = 0; row < rgb.height(); ++row) {
            const uchar* scan = rgb.constScanLine(row);
            pixels.insert(pixels.end(), scan, scan + rgb.width() * 3);
        }
        img = HPDF_LoadRawImageFromMem(impl_->doc, pixels.data(), static_cast<HPDF_UINT>(rgb.width()),
                                       static_cast<HPDF_UINT>(rgb.height()), HPDF_CS_DEVICE_RGB, 8);
    }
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
    QString composed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                           .normalized(QString::NormalizationForm_C);
    composed.remove(QLatin1Char('\r'));
    composed.replace(QLatin1Char('\t'), QLatin1Char(' '));
    bool kana = false;
    for (int i = 0; i < composed.size() && !kana; ++i) {
        const QChar::Script s = composed[i].script();
        kana = s == QChar::Script_Hiragana || s == QChar::Script_Katakana;
    }
    const QStringList paragraphs = composed.split(QLatin1Char('\n'));
    for (int i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) d.newLine();
        if (!paragraphs[i].isEmpty()) d.paragraph(paragraphs[i], kana);
    }
    d.flushRun();
}

int PdfDocument::pageCount() const { return impl_->pages; }

const std::u32string& PdfDocument::missingCharacters() const { return impl_->missing; }

std::optional<Bytes> PdfDocument::bytes() {
    Impl& d = *impl_;
    if (!d.doc || d.failed) return std::nullopt;
    // libharu's own map from codes to text is no valid one: each embedded
    // font gets one that tells what every code written in it stands for.
    for (const auto& [font, codes] : d.meanings) {
        auto* map = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
        if (!map || !map->stream) continue;
        HPDF_MemStream_FreeData(map->stream);
        std::string cmap =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<std::string> entries;
        for (const auto& [code, text] : codes) {
            char cid[8];
            std::snprintf(cid, sizeof cid, "%04X", static_cast<unsigned>(code));
            entries.push_back("<" + std::string(cid) + "> <" + utf16Hex(text) + ">\n");
        }
        for (std::size_t i = 0; i < entries.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
            cmap += std::to_string(n) + " beginbfchar\n";
            for (std::size_t k = i; k < i + n; ++k) cmap += entries[k];
            cmap += "endbfchar\n";
        }
        cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        HPDF_Stream_Write(map->stream, reinterpret_cast<const HPDF_BYTE*>(cmap.data()),
                          static_cast<HPDF_UINT>(cmap.size()));
    }
    if (d.failed || HPDF_SaveToStream(d.doc) != HPDF_OK) return std::nullopt;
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
