/*
 * Reads, writes, copies and swaps files with blocking functions, and wraps several of them in
 * forms that run on a shared worker and hand the result to a callback. Writes and copies to a
 * named target go through one routine that fills a temporary file and renames it into place, so a
 * failure on the way leaves the old file as it was. Files from outside pass a check of kind and
 * size on the open descriptor before any byte is read, and the size is watched again while
 * reading. Failures come back as false, -1 or an empty optional, with the reason in a string the
 * caller may leave out.
 */
#include "platform/files/files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/files/shared_worker_impl.h"

namespace tavlo {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// The override from the environment, else Qt's location; created when missing.
std::string standardDirectory(const char* variable, QStandardPaths::StandardLocation location,
                              const char* appFolder) {
    // An override is taken as it stands, without the app's folder added; an empty variable counts
    // as unset.
    QString path = qEnvironmentVariable(variable);
    if (path.isEmpty()) {
        path = QStandardPaths::writableLocation(location);
        if (path.isEmpty()) path = QDir::homePath();
        if (appFolder) path += QLatin1Char('/') + QLatin1String(appFolder);
    }
    // A relative override is resolved against the working directory here, so the returned path
    // keeps its meaning if that directory changes later.
    path = QDir::cleanPath(QDir(path).absolutePath());
    QDir().mkpath(path);
    return ss(path);
}

// Each function that takes a callback runs its job on this worker, found by its name.
Worker& fileWorker() { return sharedWorker("files"); }

}  // namespace

std::string documentsDirectory() {
    return standardDirectory("TAVLO_DOCUMENTS_DIR", QStandardPaths::DocumentsLocation, nullptr);
}

std::string dataDirectory() {
    // GenericDataLocation plus the app's name is what AppDataLocation gives for an
    // app named so, whatever name the QApplication happens to carry.
    return standardDirectory("TAVLO_DATA_DIR", QStandardPaths::GenericDataLocation, "Sports Tavlo");
}

// Leaves exactly one slash at the seam: "a//" and "/b" give "a/b". A name with a leading slash is
// therefore still placed inside the folder, and an empty part returns the other one unchanged.
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    std::string a = folder;
    while (a.size() > 1 && a.back() == '/') a.pop_back();
    std::size_t start = 0;
    while (start < name.size() && name[start] == '/') ++start;
    // The root keeps its only slash, so adding another would give "//b".
    if (a == "/") return a + name.substr(start);
    return a + "/" + name.substr(start);
}

bool createFolder(const std::string& path) {
    if (path.empty()) return false;
    QDir().mkpath(qs(path));
    // The answer is whether the folder is there now: true for one that existed before, false when
    // a plain file has the name.
    return QFileInfo(qs(path)).isDir();
}

std::vector<FolderEntry> listFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    QDir dir(qs(path));
    // The empty path needs its own test because QDir takes it for the working directory.
    if (path.empty() || !dir.exists()) return entries;
    const auto infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    entries.reserve(infos.size());
    for (const QFileInfo& info : infos) entries.push_back({ss(info.fileName()), info.isDir()});
    // Order is by the bytes of the UTF-8 name, independent of locale: "Z" comes before "a".
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

// Links are followed, so a link whose target is gone counts as missing.
bool fileExists(const std::string& path) { return !path.empty() && QFileInfo::exists(qs(path)); }

bool isFolder(const std::string& path) { return !path.empty() && QFileInfo(qs(path)).isDir(); }

std::int64_t fileSize(const std::string& path) {
    QFileInfo info(qs(path));
    // -1 keeps a missing file or a folder apart from an empty file, whose size is 0.
    if (path.empty() || !info.isFile()) return -1;
    return info.size();
}

// Success means that nothing is left under the name, so a missing file gives true. Folders are
// refused, and so are links to folders, because isDir follows links.
bool removeFile(const std::string& path) {
    QFileInfo info(qs(path));
    if (info.isDir()) return false;
    // A link with a missing target does not "exist" for Qt, yet the link itself is there and has
    // to be removed.
    if (!info.exists() && !info.isSymLink()) return true;
    return QFile::remove(qs(path));
}

// Turns typed text into a single path component: "../a/b " becomes ".._a_b " and then "_a_b". The
// result can be empty, as for "...", so callers have to be ready for that.
std::string plainFileName(const std::string& typed) {
    std::string out;
    out.reserve(typed.size());
    // Unsigned matters: as negative chars, the bytes of UTF-8 characters would be below 0x20 and
    // turn into underscores.
    for (unsigned char c : typed) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) out += '_';
        else out += static_cast<char>(c);
    }
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Leading dots would hide the file; blanks around the name are never meant.
    std::size_t start = 0;
    while (start < out.size() && (out[start] == '.' || blank(out[start]))) ++start;
    std::size_t end = out.size();
    while (end > start && blank(out[end - 1])) --end;
    out = out.substr(start, end - start);
    // Room for an extension within the usual 255-byte limit; cut between characters.
    constexpr std::size_t kMaxBytes = 200;
    if (out.size() > kMaxBytes) {
        // out[cut] is the first byte to be dropped. If a three-byte character fills bytes 199 to
        // 201, byte 200 is a continuation, so the cut moves back to 199 and the whole character
        // goes.
        std::size_t cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        // The cut can bring a blank to the end, so the end is trimmed a second time.
        out.resize(cut);
        while (!out.empty() && blank(out.back())) out.pop_back();
    }
    return out;
}

// An empty file gives an empty Bytes, not nullopt; nullopt always means failure.
std::optional<Bytes> readBytesNow(const std::string& path, std::string* error) {
    QFile file(qs(path));
    if (QFileInfo(file).isDir()) {
        setError(error, "Is a folder: " + path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, ss(file.errorString()));
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // readAll returns what it got before an error, so only this check tells a partial read from a
    // complete one.
    if (file.error() != QFileDevice::NoError) {
        setError(error, ss(file.errorString()));
        return std::nullopt;
    }
    return Bytes(data.begin(), data.end());
}

namespace {

// The file descriptor of a file being written, every byte of which is checked:
// a full disk or a size limit shows as a short write or an error here, not
// only when the file is closed.
struct Sink {
    // Closed by finish(), which therefore has to be called exactly once, also after a failed
    // put().
    int fd;
    std::string* error;

    // write() may take fewer bytes than offered, so the loop advances by what was accepted. An
    // interrupted call wrote nothing and is repeated.
    bool put(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A return of 0 does not set errno, so it gets a message of its own.
                setError(error, n < 0 ? std::strerror(errno) : "Nothing written");
                return false;
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // Syncs the file to the disk and closes it; false when the writing had
    // failed (`written` false) or either step fails.
    bool finish(bool written) {
        // The descriptor is closed whatever happened before, while the message of the first
        // failing step is kept: close reports its error only if all went well until then.
        bool ok = written;
        if (ok && ::fsync(fd) != 0) {
            setError(error, std::strerror(errno));
            ok = false;
        }
        if (::close(fd) != 0 && ok) {
            setError(error, std::strerror(errno));
            ok = false;
        }
        return ok;
    }
};

// A temporary file of a new name in `folder` (empty, or ending in "/"), opened
// for writing; -1 when none could be made. O_EXCL: never a file or link that
// was there before. The name holds no extension, so no listing takes it for an
// image, a play or a database while it is written.
int openFresh(const std::string& folder, std::string* temp, std::string* error) {
    // The process id tells processes apart and the atomic counter tells threads and calls apart.
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = folder + ".tavlo-write-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        // The umask narrows 0666, so a new file gets the user's usual permissions.
        const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        // Only a taken name, perhaps left by an earlier process with the same id, is worth another
        // try; other errors would just repeat.
        if (errno != EEXIST) break;
    }
    setError(error, std::strerror(errno));
    return -1;
}

// Writes a file under a temporary name in the target's folder, checks every
// byte, syncs it to the disk and only then renames it over the target, so the
// target is always either the old file or the whole new one. A target that is
// a link is replaced, never written through. The new file keeps the old one's
// permissions.
template <typename Fill>
bool writeAtomically(const std::string& path, Fill fill, std::string* error) {
    if (path.empty()) {
        setError(error, "No file name");
        return false;
    }
    struct stat old {};
    // lstat looks at the link itself, so a link to a folder is not refused as a folder: the rename
    // replaces the link.
    const bool existed = ::lstat(path.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) {
        setError(error, "Is a folder: " + path);
        return false;
    }
    // For "a/b.txt" this is "a/". Without a slash, npos + 1 wraps to 0 and the folder is empty,
    // meaning the working directory. The temporary file has to be here because rename cannot cross
    // file systems.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    std::string temp;
    const int fd = openFresh(folder, &temp, error);
    if (fd < 0) return false;
    Sink sink{fd, error};
    bool ok = fill(sink);
    // Set on the descriptor before the rename, so the file never appears under its final name with
    // other permissions. For a link, st_mode describes the link, so nothing is taken over from it.
    if (ok && existed && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    // Called even when filling failed, since it also closes the descriptor.
    ok = sink.finish(ok);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        setError(error, std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

bool writeBytesNow(const std::string& path, const Bytes& bytes, std::string* error) {
    return writeAtomically(
        path, [&](Sink& sink) { return sink.put(reinterpret_cast<const char*>(bytes.data()), bytes.size()); },
        error);
}

std::optional<std::string> writeFreshFileNow(const std::string& folder, const std::string& stem,
                                             const std::string& extension, const Bytes& bytes, std::string* error) {
    // mkostemps overwrites the six X in place, so `name` holds the real path afterwards, such as
    // "photo-a1B2c3.png". It finds them by the length of the extension, which has to be the very
    // end of the string.
    std::string name = joinPath(folder, stem + "-XXXXXX" + extension);
    const int fd = ::mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0) {
        setError(error, std::strerror(errno));
        return std::nullopt;
    }
    Sink sink{fd, error};
    // finish() runs even after a failed put(), so the file is closed before it is removed.
    if (!sink.finish(sink.put(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        ::unlink(name.c_str());
        return std::nullopt;
    }
    return name;
}

namespace {

// Copies an open file to `to` through a temporary name; more than `limit`
// bytes (when limit >= 0) make the copy fail.
bool copyOpenFile(QFile& source, const std::string& to, std::int64_t limit, std::string* error) {
    // Reading problems are kept apart from writing ones: put() reports its own through the sink,
    // and a reading failure is passed on after the temporary file is gone.
    std::string readError;
    std::int64_t total = 0;
    bool ok = writeAtomically(
        to,
        [&](Sink& sink) {
            constexpr qint64 kChunk = 1 << 20;
            std::unique_ptr<char[]> buffer(new char[kChunk]);
            for (;;) {
                const qint64 n = source.read(buffer.get(), kChunk);
                if (n < 0) {
                    readError = ss(source.errorString());
                    return false;
                }
                if (n == 0) return true;
                total += n;
                // Counted while copying, because the source can grow after its size was checked.
                // Exactly `limit` bytes are still accepted.
                if (limit >= 0 && total > limit) {
                    readError = "Larger than the size allowed";
                    return false;
                }
                if (!sink.put(buffer.get(), static_cast<std::size_t>(n))) return false;
            }
        },
        error);
    if (!ok && !readError.empty()) setError(error, readError);
    return ok;
}

// Opens a file from outside for reading. O_NONBLOCK keeps a FIFO without a
// writer from holding the worker in open(); only a regular file within the
// limit is kept. -1 otherwise, with *outcome saying why.
int openOutside(const std::string& path, OutsideFile* outcome, std::int64_t* size, std::string* error) {
    *outcome = OutsideFile::Missing;
    // Early returns leave the outcome at Missing; it becomes Refused only where something is there
    // that may not be read.
    if (path.empty()) {
        setError(error, "No file name");
        return -1;
    }
    struct stat info {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // The stat below may overwrite errno, so the reason open failed is saved first.
        const int cause = errno;
        // A socket cannot be opened at all, yet it is there.
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) *outcome = OutsideFile::Refused;
        setError(error, std::strerror(cause));
        return -1;
    }
    // Asks the open descriptor and not the path, so the file checked is the one read later, even
    // if the name is given to another file in between.
    if (::fstat(fd, &info) != 0) {
        setError(error, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode) || info.st_size > outsideFileLimit) {
        setError(error, S_ISREG(info.st_mode) ? "Larger than the size allowed: " + path : "Not a regular file: " + path);
        ::close(fd);
        *outcome = OutsideFile::Refused;
        return -1;
    }
    *size = info.st_size;
    *outcome = OutsideFile::Read;
    return fd;
}

}  // namespace

bool copyFileNow(const std::string& from, const std::string& to, std::string* error) {
    QFile source(qs(from));
    if (QFileInfo(source).isDir()) {
        setError(error, "Is a folder: " + from);
        return false;
    }
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, ss(source.errorString()));
        return false;
    }
    // -1 means no limit. The target is replaced only after the source has been read to its end.
    return copyOpenFile(source, to, -1, error);
}

std::optional<Bytes> readOutsideFileNow(const std::string& path, OutsideFile* outcome, std::string* error) {
    OutsideFile kept;
    // The loop below uses the outcome as its failure flag, so a local one stands in when the
    // caller passes none.
    OutsideFile& result = outcome ? *outcome : kept;
    std::int64_t size = 0;
    const int fd = openOutside(path, &result, &size, error);
    if (fd < 0) return std::nullopt;
    // One byte more than the size, so that a file grown since is seen.
    Bytes bytes(static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    for (;;) {
        // A file of 10 bytes gets a buffer of 11: after 10 bytes one is free, the next read
        // returns 0 and nothing has to grow. If the file has grown and fills all 11, the buffer
        // doubles to 22, up to one byte past the limit; filling that byte proves the file too
        // large.
        if (used == bytes.size()) {
            if (static_cast<std::int64_t>(used) > outsideFileLimit) {
                setError(error, "Larger than the size allowed: " + path);
                result = OutsideFile::Refused;
                break;
            }
            bytes.resize(std::min<std::size_t>(bytes.size() * 2, outsideFileLimit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            setError(error, std::strerror(errno));
            result = OutsideFile::Missing;
            break;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Every failing break changed the outcome from Read, so this one test covers them all, after
    // the descriptor is closed.
    if (result != OutsideFile::Read) return std::nullopt;
    bytes.resize(used);
    return bytes;
}

bool copyOutsideFileNow(const std::string& from, const std::string& to, std::string* error) {
    OutsideFile outcome;
    std::int64_t size = 0;
    const int fd = openOutside(from, &outcome, &size, error);
    if (fd < 0) return false;
    QFile source;
    // From here the QFile owns the descriptor and closes it. If open fails, ownership has not
    // passed and it is closed by hand.
    if (!source.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, ss(source.errorString()));
        return false;
    }
    // The limit is given again although the size was checked, as the file may still be growing.
    return copyOpenFile(source, to, outsideFileLimit, error);
}

// Puts `staged` in the place of `to` and keeps the old file as `kept`. If there was no old file,
// success leaves no `kept` either.
bool replaceFileNow(const std::string& staged, const std::string& to, const std::string& kept, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Tested before anything is touched, so a missing staged file costs neither the target nor an
    // earlier `kept`.
    if (!fs::is_regular_file(fs::u8path(staged), ec)) {
        setError(error, "No file: " + staged);
        return false;
    }
    // A hard link cannot be made over an existing name, so an earlier `kept` has to go first. Its
    // absence is no error.
    fs::remove(fs::u8path(kept), ec);
    const bool keeping = fs::exists(fs::u8path(to), ec);
    if (keeping) {
        if (fs::is_directory(fs::u8path(to), ec)) {
            setError(error, "Is a folder: " + to);
            return false;
        }
        // The link gives the old content a second name without copying it, and `to` stays in place
        // until the rename. The rename moves only the name `to`, so `kept` still leads to the old
        // file. Where links are not possible, a real copy is made.
        fs::create_hard_link(fs::u8path(to), fs::u8path(kept), ec);
        if (ec && !copyFileNow(to, kept, error)) return false;
    }
    fs::rename(fs::u8path(staged), fs::u8path(to), ec);
    if (ec) {
        setError(error, ec.message());
        // `to` still holds the old file, so the second name is not needed. The message is stored
        // first because this call reuses `ec`.
        if (keeping) fs::remove(fs::u8path(kept), ec);
        return false;
    }
    return true;
}

// Undoes replaceFileNow by moving `kept` back over `to`; `kept` is gone afterwards. Where no old
// file had been kept, there is nothing to move and this fails.
bool restoreFileNow(const std::string& kept, const std::string& to, std::string* error) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::u8path(kept), std::filesystem::u8path(to), ec);
    if (ec) setError(error, ec.message());
    return !ec;
}

void readBytes(const std::string& path, ReadBytesDone done) {
    // The job fills this pair and the callback reads it afterwards. Both lambdas share ownership,
    // so it outlives this call.
    auto result = std::make_shared<std::pair<std::optional<Bytes>, std::string>>();
    fileWorker().run([path, result] { result->first = readBytesNow(path, &result->second); },
                     [result, done = std::move(done)] {
                         if (done) done(std::move(result->first), result->second);
                     });
}

void readText(const std::string& path, ReadTextDone done) {
    auto result = std::make_shared<std::pair<std::optional<std::string>, std::string>>();
    fileWorker().run(
        [path, result] {
            auto bytes = readBytesNow(path, &result->second);
            if (!bytes) return;
            std::size_t skip = 0;
            // A UTF-8 byte order mark is dropped so that it does not show up as a first character;
            // the rest is passed on unconverted.
            if (bytes->size() >= 3 && (*bytes)[0] == 0xEF && (*bytes)[1] == 0xBB && (*bytes)[2] == 0xBF) skip = 3;
            result->first = std::string(bytes->begin() + static_cast<std::ptrdiff_t>(skip), bytes->end());
        },
        [result, done = std::move(done)] {
            if (done) done(std::move(result->first), result->second);
        });
}

namespace {
void runFileJob(std::function<bool(std::string*)> job, FileDone done) {
    auto result = std::make_shared<std::pair<bool, std::string>>(false, std::string());
    fileWorker().run([job = std::move(job), result] { result->first = job(&result->second); },
                     [result, done = std::move(done)] {
                         // On success the message is always empty, so the callback cannot mistake
                         // leftover text for an error.
                         if (done) done(result->first, result->first ? std::string() : result->second);
                     });
}
}  // namespace

void writeBytes(const std::string& path, Bytes bytes, FileDone done) {
    // The bytes move into the job, which spares a copy of a large buffer and keeps them alive
    // until the worker gets to them.
    runFileJob([path, bytes = std::move(bytes)](std::string* error) { return writeBytesNow(path, bytes, error); },
               std::move(done));
}

void writeText(const std::string& path, std::string text, FileDone done) {
    runFileJob(
        [path, text = std::move(text)](std::string* error) {
            // The text is written byte for byte, with no byte order mark and no change of line
            // ends.
            return writeBytesNow(path, Bytes(text.begin(), text.end()), error);
        },
        std::move(done));
}

void copyFile(const std::string& from, const std::string& to, FileDone done) {
    runFileJob([from, to](std::string* error) { return copyFileNow(from, to, error); }, std::move(done));
}

void readOutsideFile(const std::string& path, ReadOutsideDone done) {
    // Here the callback learns the reason as an outcome, Missing or Refused, and gets no message.
    auto result = std::make_shared<std::pair<std::optional<Bytes>, OutsideFile>>(std::nullopt, OutsideFile::Missing);
    fileWorker().run([path, result] { result->first = readOutsideFileNow(path, &result->second); },
                     [result, done = std::move(done)] {
                         if (done) done(std::move(result->first), result->second);
                     });
}

void copyOutsideFile(const std::string& from, const std::string& to, FileDone done) {
    // Unlike the reading form, this one reports a refusal as text only; the outcome stays inside
    // the blocking function.
    runFileJob([from, to](std::string* error) { return copyOutsideFileNow(from, to, error); }, std::move(done));
}

void replaceFile(const std::string& staged, const std::string& to, const std::string& kept, FileDone done) {
    runFileJob([staged, to, kept](std::string* error) { return replaceFileNow(staged, to, kept, error); },
               std::move(done));
}

}  // namespace tavlo
