#pragma once
// Folders and files: the documents and storage directories, folder listings,
// and reads, writes and copies on a background worker.
//
// Every write lands under a temporary name in the target's folder, every byte
// checked and synced, and is then renamed over the target, so a crash or a
// full disk leaves the previous file whole and a write that did not reach the
// disk reports failure. Paths are UTF-8 texts with "/" separators.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

using Bytes = std::vector<std::uint8_t>;

// The user's documents directory (TAVLO_DOCUMENTS_DIR when set), created when
// missing. No trailing "/".
std::string documentsDirectory();
// The app's private storage directory (TAVLO_DATA_DIR when set), created when
// missing. No trailing "/".
std::string dataDirectory();

// Joins two path parts with exactly one "/".
std::string joinPath(const std::string& folder, const std::string& name);

// Creates the folder and any missing parents; true when it exists afterwards.
bool createFolder(const std::string& path);

struct FolderEntry {
    std::string name;  // the entry's own name, no folder part
    bool isFolder = false;
};
// The entries of a folder, "." and ".." left out, sorted by name (byte order of
// the UTF-8 names, so the same on every machine). Empty when it is no folder.
std::vector<FolderEntry> listFolder(const std::string& path);

bool fileExists(const std::string& path);  // a file or a folder
bool isFolder(const std::string& path);
// Size in bytes of a file; -1 when there is no such file.
std::int64_t fileSize(const std::string& path);
// Removes a file (not a folder); true when it is gone afterwards.
bool removeFile(const std::string& path);

// Makes a typed name into one plain file name: path separators and control
// characters become "_", leading dots and surrounding blanks go, letters of
// every script stay, and the result is at most 200 bytes. Empty when nothing
// usable is left (the caller picks a default then); never "." or "..".
std::string plainFileName(const std::string& typed);

// Synchronous forms, for callers already off the UI thread or with tiny files.
// On failure they return nothing / false and put the reason into *error.
std::optional<Bytes> readBytesNow(const std::string& path, std::string* error = nullptr);
bool writeBytesNow(const std::string& path, const Bytes& bytes, std::string* error = nullptr);
// Writes a new file of a name no one else can have picked, "<stem>-XXXXXX<extension>"
// in `folder`, readable by this user only; never through a link or over a
// file that was there. Returns its path, or nothing when it could not be written whole.
std::optional<std::string> writeFreshFileNow(const std::string& folder, const std::string& stem,
                                             const std::string& extension, const Bytes& bytes,
                                             std::string* error = nullptr);
bool copyFileNow(const std::string& from, const std::string& to, std::string* error = nullptr);

// Files handed over from outside (an opened play, a database to import, a
// background picture) are read only when they are regular files of at most
// this size: a FIFO or a device would block the reader, /dev/zero never ends.
constexpr std::int64_t outsideFileLimit = std::int64_t{64} << 20;

enum class OutsideFile {
    Read,     // read whole
    Missing,  // nothing there, or it could not be opened or read
    Refused,  // a folder, FIFO, device or socket, or a file over the limit
};
// Reads a file from outside, never blocking on a FIFO or a device. *outcome
// says why nothing was read.
std::optional<Bytes> readOutsideFileNow(const std::string& path, OutsideFile* outcome = nullptr,
                                        std::string* error = nullptr);
// Copies a file from outside byte for byte, under the same checks.
bool copyOutsideFileNow(const std::string& from, const std::string& to, std::string* error = nullptr);
// Moves the finished file `staged` over `to` with one rename, keeping what `to`
// held at `kept` (a second name for it, or a copy), so that `to` names a whole
// file at every moment and the old one can be put back. On failure `to` is as it
// was and `kept` is gone. With no file at `to`, nothing is kept.
bool replaceFileNow(const std::string& staged, const std::string& to, const std::string& kept,
                    std::string* error = nullptr);
// Puts the file kept by replaceFileNow back over `to`, with one rename.
bool restoreFileNow(const std::string& kept, const std::string& to, std::string* error = nullptr);

// Asynchronous forms: the work runs on the file worker, one job after another
// in the order asked, and `done` runs on the UI thread. `error` is empty on
// success.
using ReadBytesDone = std::function<void(std::optional<Bytes> bytes, const std::string& error)>;
using ReadTextDone = std::function<void(std::optional<std::string> text, const std::string& error)>;
using FileDone = std::function<void(bool ok, const std::string& error)>;

void readBytes(const std::string& path, ReadBytesDone done);
// The file as UTF-8 text; a leading byte-order mark is dropped.
void readText(const std::string& path, ReadTextDone done);
void writeBytes(const std::string& path, Bytes bytes, FileDone done);
void writeText(const std::string& path, std::string text, FileDone done);
// Copies a file byte for byte, replacing any file at `to`.
void copyFile(const std::string& from, const std::string& to, FileDone done);
void replaceFile(const std::string& staged, const std::string& to, const std::string& kept, FileDone done);

using ReadOutsideDone = std::function<void(std::optional<Bytes> bytes, OutsideFile outcome)>;
void readOutsideFile(const std::string& path, ReadOutsideDone done);
void copyOutsideFile(const std::string& from, const std::string& to, FileDone done);

}  // namespace tavlo
