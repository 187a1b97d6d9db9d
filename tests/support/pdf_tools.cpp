/*
 * Writes the PDF into a temporary directory, runs a poppler tool on it through the shell and
 * returns the text or the decoded picture. Both readers go through run(), which turns a failed
 * command into an empty optional. The directory goes away when the reader returns, so results are
 * held in memory.
 */
#include "tests/support/pdf_tools.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/files/files.h"

namespace tavlo {

namespace {

// The standard output of a shell command; nothing when it fails.
std::optional<std::string> run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
    // release() hands the pipe over so that it is closed only once, here, where the exit status
    // can be read. A tool that is not installed also ends up here, since the shell then exits with
    // a non-zero status.
    if (pclose(pipe.release()) != 0) return std::nullopt;
    return out;
}

// Keeps the shell from splitting a path at blanks.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

std::optional<std::string> pdfText(const Bytes& pdf, int page, double top, double bottom) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/plan.pdf";
    if (!dir.isValid() || !writeBytesNow(file, pdf)) return std::nullopt;
    // At the default 72 dpi a pixel is a point.
    const double pt = 72.0 / 25.4;
    // Millimetres to whole points: the band from 10 to 20 gives y = 28 and h = 28, and the default
    // 0 to 297 gives h = 842.
    const long y = std::lround(top * pt), h = std::lround((bottom - top) * pt);
    const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page);
    // The width is far beyond the page's, so only the height limits the crop; the final "-" sends
    // the text to standard output.
    std::optional<std::string> text = run("pdftotext -q -enc UTF-8" + pages + " -x 0 -y " + std::to_string(y) +
                                          " -W 100000 -H " + std::to_string(h) + " " + quoted(file) + " -");
    if (!text) return text;
    std::string plain;
    for (std::size_t i = 0; i < text->size(); ++i) {
        // U+202A to U+202E, the embeddings and overrides, are E2 80 AA to E2 80 AE.
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>((*text)[k]); };
        if (i + 2 < text->size() && byte(i) == 0xE2 && byte(i + 1) == 0x80 && byte(i + 2) >= 0xAA && byte(i + 2) <= 0xAE) {
            // Together with the loop's own step this skips all three bytes of the mark.
            i += 2;
            continue;
        }
        plain += (*text)[i];
    }
    return plain;
}

std::optional<Image> pdfPage(const Bytes& pdf, int page, int dpi, double width, double height) {
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/plan.pdf";
    const std::string out = dir.path().toStdString() + "/page";
    if (!dir.isValid() || !writeBytesNow(file, pdf)) return std::nullopt;
    const std::string pages = " -f " + std::to_string(page) + " -l " + std::to_string(page);
    // Millimetres to pixels: at 100 dpi the default 210 by 297 becomes 827 by 1169.
    const std::string crop = " -x 0 -y 0 -W " + std::to_string(std::lround(width * dpi / 25.4)) + " -H " +
                             std::to_string(std::lround(height * dpi / 25.4));
    // The tool writes to a file, so success is an empty string, not an empty optional. With
    // -singlefile it adds only ".png" to the name, without a page number.
    if (!run("pdftoppm -q -gray -png -singlefile -r " + std::to_string(dpi) + pages + crop + " " + quoted(file) + " " +
             quoted(out)))
        return std::nullopt;
    return decodeImageFile(out + ".png");
}

std::string oneBlank(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
            // A blank is only remembered here and written before the next visible character, so
            // those at the start and end vanish: " a \n b " becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

}  // namespace tavlo
