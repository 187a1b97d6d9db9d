// Text fields: laid out with QTextLayout when their text or format changes,
// painted from a picture at the device scale.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>

#include "platform/display/canvas_impl.h"
#include "platform/display/display.h"
#include "platform/display/display_impl.h"

namespace tavlo {

namespace {
// Text sits this far inside its box on every side.
constexpr double kGutter = 2;

// Metrics come from a device of 96 dots per inch, so a size is in pixels
// whatever screen the program runs on.
QPaintDevice& layoutDevice() {
    // A single pixel is enough, since the image only lends its resolution to the layout: 3780 dots
    // per metre times 0.0254 is 96.01, which counts as 96 dots per inch. Built on the first call
    // and shared by the fields after that.
    static QImage device = [] {
        QImage d(1, 1, QImage::Format_ARGB32_Premultiplied);
        d.setDotsPerMeterX(3780);
        d.setDotsPerMeterY(3780);
        return d;
    }();
    return device;
}

// Both ends are inclusive. The test goes by UTF-16 unit, so a character above U+FFFF is seen as
// two surrogates, which lie in none of the ranges asked for here.
bool hasRange(const QString& s, char16_t lo, char16_t hi) {
    for (QChar c : s)
        if (c.unicode() >= lo && c.unicode() <= hi) return true;
    return false;
}

// The text is a parameter because the order of the families depends on it: the same format can
// give another font once the text changes, so each relayout asks again.
QFont fontFor(const TextFormat& f, const QString& text) {
    QFont font;
    // CJK glyphs differ between the regions; pick the font of the script in use.
    QString cjk = QStringLiteral("Noto Sans CJK SC");
    // Hangul is looked for before kana, so a text holding both gets the Korean font. Han
    // characters alone match neither test and keep the SC font chosen above.
    if (hasRange(text, 0x1100, 0x11FF) || hasRange(text, 0xAC00, 0xD7AF) || hasRange(text, 0x3130, 0x318F))
        cjk = QStringLiteral("Noto Sans CJK KR");
    else if (hasRange(text, 0x3040, 0x30FF))
        cjk = QStringLiteral("Noto Sans CJK JP");
    // Families are tried in this order, so the format's own font wins wherever it has the glyph,
    // and the CJK font picked above comes before its siblings.
    font.setFamilies({QString::fromStdString(f.font), QStringLiteral("DejaVu Sans"), cjk,
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("Noto Sans CJK KR")});
    font.setBold(f.bold);
    double dpi = layoutDevice().logicalDpiY();
    // Pixels to points: size 16 gives 16 * 72 / 96 = 12 points. The floor of 0.5 keeps the value
    // positive, as Qt refuses a point size of zero or less.
    font.setPointSizeF(std::max(0.5, f.size) * 72.0 / dpi);
    // Hinting would fit glyphs to the pixel grid of one scale, while these lines are laid out once
    // and painted at many.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é" stored as C3 A9 counts
// one, but "e" plus a combining accent counts two.
int countChars(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first n characters of s.
std::string firstChars(const std::string& s, int n) {
    size_t i = 0;
    int seen = 0;
    // Stops at the lead byte of character n + 1, so no character is split: for "éa" (C3 A9 61) and
    // n = 1 the loop ends at index 2. A text with fewer characters is returned whole.
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == n) break;
            ++seen;
        }
    }
    return s.substr(0, i);
}
}  // namespace

// What is derived from the field's text, format and box. The layout stays null until the first
// relayout, so code that reads it has to check and lay out first.
struct TextField::Cache {
    std::unique_ptr<QTextLayout> layout;
    int committedLength = 0;  // UTF-16 length of the committed text in the layout
    double textW = 0, textH = 0;
    // Goes into the picture's key, so raising it makes the pictures held here stale without
    // clearing them.
    std::uint64_t revision = 0;

    Raster raster;
    // rasterKey identifies the picture exactly, rasterFixed leaves out the device map, and
    // rasterMap is the map alone. Comparing them tells a picture that is merely at another scale
    // from one with outdated content.
    std::uint64_t rasterKey = 0, rasterFixed = 0, rasterMap = 0;
    // The picture before, for a field painted at two scales in turn (the
    // window and the frames of a video): each keeps its own.
    Raster before;
    std::uint64_t beforeKey = 0, beforeFixed = 0, beforeMap = 0;
    CacheGate gate;

    // A picture and its three keys have to move together, or it would be taken for one of other
    // content or scale.
    void swapWithBefore() {
        std::swap(raster, before);
        std::swap(rasterKey, beforeKey);
        std::swap(rasterFixed, beforeFixed);
        std::swap(rasterMap, beforeMap);
    }
};

TextField::TextField() : cache_(std::make_unique<Cache>()) {}
TextField::~TextField() = default;

void TextField::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    relayout();
}

void TextField::setFormat(TextFormat f) {
    if (f == format_) return;
    // The old format with the new colour equals the new format exactly when nothing but the colour
    // differs.
    TextFormat recoloured = format_;
    recoloured.color = f.color;
    format_ = std::move(f);
    // The colour is only the painter's: the lines stay as they were laid out.
    if (recoloured == format_ && cache_->layout) {
        // The colour has no place of its own in the picture's key, so the revision has to rise
        // here too.
        ++cache_->revision;
        changed();
        return;
    }
    relayout();
}

// With auto size on, the relayout sets the height again, and without word wrap the width as well,
// so the values given here do not last.
void TextField::setBoxSize(double w, double h) {
    if (w == boxWidth_ && h == boxHeight_) return;
    boxWidth_ = std::max(0.0, w);
    boxHeight_ = std::max(0.0, h);
    relayout();
}

void TextField::setAutoSize(bool a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    relayout();
}

void TextField::setMultiline(bool m) {
    if (m == multiline_) return;
    multiline_ = m;
    relayout();
}

void TextField::setWordWrap(bool w) {
    if (w == wordWrap_) return;
    wordWrap_ = w;
    relayout();
}

double TextField::textWidth() const {
    // A field not changed since it was constructed has no layout yet; it is made on first demand,
    // even from a const method.
    if (!cache_->layout) const_cast<TextField*>(this)->relayout();
    return cache_->textW;
}

double TextField::textHeight() const {
    if (!cache_->layout) const_cast<TextField*>(this)->relayout();
    return cache_->textH;
}

void TextField::insertText(const std::string& t) {
    std::string add = t;
    // With a limit of 5 and "abcd" in the field, inserting "xyz" adds just "x". A text already
    // over the limit leaves room for 0, not a negative count. A limit of 0 or less means none.
    if (maxChars_ > 0) add = firstChars(add, std::max(0, maxChars_ - countChars(text_)));
    if (add.empty()) return;
    text_ += add;
    relayout();
}

// The preedit is laid out after the committed text but never joins text_ here, so it does not
// count towards maxChars_.
void TextField::setPreedit(const std::string& t) {
    if (t == preedit_) return;
    preedit_ = t;
    relayout();
}

// Removes a whole grapheme, such as a letter with its combining accents, and not one byte or code
// point. The preedit stays as it is.
void TextField::backspace() {
    if (text_.empty()) return;
    QString s = QString::fromStdString(text_);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, s);
    graphemes.toEnd();
    qsizetype cut = graphemes.toPreviousBoundary();
    text_ = s.left(std::max<qsizetype>(0, cut)).toStdString();
    relayout();
}

void TextField::relayout() {
    Cache& c = *cache_;
    QString committed = QString::fromStdString(text_);
    QString all = committed + QString::fromStdString(preedit_);
    // QTextLayout breaks lines at the line separator, not at "\n". The pair goes first; otherwise
    // "\r\n" would turn into two breaks.
    all.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    all.replace(QLatin1Char('\n'), QChar::LineSeparator);
    all.replace(QLatin1Char('\r'), QChar::LineSeparator);
    // Counted with each "\r\n" as one unit, to match positions in the layout: "a\r\nb" has 4 units
    // in text_ but 3 there. The preedit's underline starts at this index.
    c.committedLength = int(QString::fromStdString(text_).replace(QLatin1String("\r\n"), QLatin1String("\n")).size());

    c.layout = std::make_unique<QTextLayout>(all, fontFor(format_, all), &layoutDevice());
    QTextOption option;
    option.setWrapMode(wordWrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    c.layout->setTextOption(option);
    if (!preedit_.empty()) {
        QTextLayout::FormatRange r;
        r.start = c.committedLength;
        r.length = int(all.size()) - c.committedLength;
        r.format.setFontUnderline(true);
        c.layout->setFormats({r});
    }
    double avail = std::max(1.0, boxWidth_ - 2 * kGutter);
    c.layout->beginLayout();
    double y = 0, w = 0;
    for (;;) {
        QTextLine line = c.layout->createLine();
        if (!line.isValid()) break;
        // Without wrapping the width is practically endless, so lines end at separators only.
        line.setLineWidth(wordWrap_ ? avail : 1e6);
        // Lines start at x = 0 for now: aligning them needs the box width, which auto size may
        // take from the widest line.
        line.setPosition(QPointF(0, y));
        y += line.height();
        w = std::max(w, double(line.naturalTextWidth()));
    }
    c.layout->endLayout();
    c.textW = all.isEmpty() ? 0 : w;
    // An empty field reports no size, yet the box below uses y, which can still hold the height of
    // an empty line.
    c.textH = all.isEmpty() ? 0 : y;

    if (autoSize_) {
        // A wrapped field keeps its width, since the lines were broken to fit it.
        if (!wordWrap_) boxWidth_ = c.textW + 2 * kGutter;
        boxHeight_ = y + 2 * kGutter;
    }
    // Lines take their place in the box by the alignment.
    double f = format_.align == TextAlign::Center ? 0.5 : format_.align == TextAlign::Right ? 1.0 : 0.0;
    double inner = std::max(0.0, boxWidth_ - 2 * kGutter);
    for (int i = 0; i < c.layout->lineCount(); ++i) {
        QTextLine line = c.layout->lineAt(i);
        // With 100 inside and a centred line of 60, x = 2 + 40 * 0.5 = 22. A line wider than the
        // box starts at the left gutter instead of moving out to the left.
        double x = kGutter + std::max(0.0, inner - line.naturalTextWidth()) * f;
        line.setPosition(QPointF(x, line.y() + kGutter));
    }
    ++c.revision;
    changed();
}

void TextField::paintContent(Canvas& canvas) const { show(canvas, false); }

// Laid out for the UI thread only: the picture is made here, at once.
void TextField::prepareContent(Canvas& canvas) const { show(canvas, true); }

void TextField::show(Canvas& canvas, bool prepareOnly) const {
    Cache& c = *cache_;
    if (!c.layout) const_cast<TextField*>(this)->relayout();
    Stage* st = stage();
    bool caret = input_ && st && st->focus() == this;
    // An empty field is still painted while it holds the caret.
    if ((text_.empty() && preedit_.empty() && !caret) || boxWidth_ <= 0 || boxHeight_ <= 0) return;
    DeviceMap map = canvas.deviceMap();
    if (!map.valid) return;
    QRectF box(0, 0, boxWidth_, boxHeight_);
    // The format's own alpha bits are dropped: text is opaque before the tint is applied.
    QColor colour = QColor::fromRgb(canvas.tint().apply(0xFF000000u | (format_.color & 0xFFFFFFu)));
    auto draw = [&](QPainter& p) {
        p.setClipRect(box, Qt::IntersectClip);
        p.setPen(colour);
        c.layout->draw(&p, QPointF(0, 0));
        if (caret) p.fillRect(toQRectF(caretBounds()), colour);
    };
    RasterPlan plan = canvas.plan(box, map);

    // What the picture shows apart from its device map.
    std::uint64_t fixed = mixKey(mixKey(mixKey(c.revision, canvas.tint().key()), std::uint64_t(canvas.quality())),
                                 caret ? 1 : 2);
    std::uint64_t key = mixKey(fixed, plan.key);
    if (c.rasterKey != key && !c.before.isNull() && c.beforeKey == key) c.swapWithBefore();
    if (c.rasterKey != key) {
        // An old picture may stand in only when nothing but the device map differs. Changed text,
        // colour or caret is drawn at once, and so is a picture made in preparation.
        bool mayWait = !c.raster.isNull() && canvas.interactive() && c.rasterFixed == fixed && c.rasterMap != map.key &&
                       !prepareOnly;
        if (!mayWait || c.gate.ready(key)) {
            if (!c.raster.isNull()) c.swapWithBefore();
            c.raster = makeRaster(box, map, plan, canvas.antialias(), draw);
            if (c.raster.isNull() && prepareOnly) return;
            if (c.raster.isNull()) {
                canvas.useWorld();
                QPainter& p = canvas.painter();
                p.save();
                p.setOpacity(std::clamp(canvas.alpha(), 0.0, 1.0));
                draw(p);
                p.restore();
                return;
            }
            c.rasterKey = key;
            c.rasterFixed = fixed;
            c.rasterMap = map.key;
        } else {
            refined();  // paint again, then with the exact picture
        }
    }
    if (!prepareOnly) canvas.drawRaster(c.raster);
}

Rect TextField::caretBounds() const {
    if (!cache_->layout) const_cast<TextField*>(this)->relayout();
    const QTextLayout& l = *cache_->layout;
    double w = std::max(1.0, format_.size / 16);
    if (l.lineCount() == 0) return {kGutter, kGutter, w, format_.size};
    QTextLine last = l.lineAt(l.lineCount() - 1);
    // The index after the last unit of the laid-out text puts the caret behind the preedit, not
    // between it and the committed text.
    return {last.cursorToX(int(l.text().size())), last.y(), w, last.height()};
}

Rect TextField::contentBounds() const { return {0, 0, boxWidth_, boxHeight_}; }

bool TextField::hitContent(Point local, bool) const { return contentBounds().contains(local); }

}  // namespace tavlo
