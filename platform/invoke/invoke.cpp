/*
 * Sorts command line arguments into targets and complaints, and passes targets from a later launch
 * to the running one as a run of zero-terminated strings over a local socket. handOverOrListen
 * tries to be the sender first and turns into the listener only when nobody answers. On the
 * listening side each connection goes to Impl::arrived, which gathers bytes until the sender
 * disconnects, decodes them and calls onTargets. encode and decode both filter through
 * acceptableTarget, so the two ends agree on what a target is.
 */
#include "platform/invoke/invoke.h"

#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <filesystem>

#include "platform/files/files.h"

namespace tavlo {

namespace {

const char* const usage =
    "Usage: sports-tavlo [FILE...]\n"
    "\n"
    "A play board for coaches. Each FILE (a shared play or formation, a database\n"
    "copy ending in .db, or a file: address) is opened as if another app had\n"
    "handed it over. When the program already runs for this user, storage folder\n"
    "and sport, the files go to its window, which comes to the front, and this\n"
    "launch ends at once.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help and end\n"
    "  --version    show the version and end\n"
    "\n"
    "Environment:\n"
    "  TAVLO_DOCUMENTS_DIR  the folder that holds the sport folders (default: the\n"
    "                       user's documents folder)\n"
    "  TAVLO_DATA_DIR       the storage folder of the databases and settings\n"
    "                       (default: \"Sports Tavlo\" in the user's data folder),\n"
    "                       with a folder of its own for each sport; each storage\n"
    "                       folder has its own window\n";

// Longest target taken: the system's longest path.
constexpr std::size_t maxTarget = 4096;

// Unix socket paths hold at most 107 bytes.
constexpr qsizetype maxSocketPath = 100;

// A launch that connects and then sends nothing to the end is cut off.
constexpr int arrivalTimeoutMs = 5000;

// Searching backwards from position 0 can only match at the start, so "/a/file:b" is a path and
// not an address.
bool isAddress(const std::string& argument) { return argument.rfind("file:", 0) == 0; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Unacceptable targets are skipped, but the first one that would pass the limit ends the message.
// With 4096-byte paths, each taking 4097 bytes with its zero, 15 fit (61455) and a 16th would make
// 65552, over 65536. Staying under the limit matters because the receiver drops a longer message
// whole.
QByteArray encode(const std::vector<std::string>& targets) {
    QByteArray message;
    for (const auto& target : targets) {
        if (!acceptableTarget(target)) continue;
        if (static_cast<std::size_t>(message.size()) + target.size() + 1 > InvokeChannel::maxMessage) break;
        message.append(target.data(), static_cast<qsizetype>(target.size()));
        message.append('\0');
    }
    return message;
}

// Each target ends in a zero byte; a last one without it was cut short.
std::vector<std::string> decode(const QByteArray& message) {
    std::vector<std::string> targets;
    qsizetype start = 0;
    // For "/a", zero, "/b", zero, "/c" the zeros are at 2 and 5, so start goes 0, 3, 6 and the
    // result is "/a" and "/b".
    for (qsizetype end = message.indexOf('\0'); end >= 0; end = message.indexOf('\0', start)) {
        std::string target(message.constData() + start, static_cast<std::size_t>(end - start));
        if (acceptableTarget(target)) targets.push_back(std::move(target));
        start = end + 1;
    }
    return targets;
}

// A socket file that someone else made is neither used nor replaced.
bool ownedByOthers(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.ownerId() != ::getuid();
}

}  // namespace

// The first match in argument order wins, wherever it stands: "a.db --version --help" gives the
// version.
std::optional<std::string> informationRequest(const std::vector<std::string>& arguments,
                                              const std::string& version) {
    for (const auto& a : arguments) {
        if (a == "--help" || a == "-h") return std::string(usage);
        if (a == "--version") return "Sports Tavlo " + version + "\n";
    }
    return std::nullopt;
}

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const auto& a : arguments) {
        // A lone "-" counts as an option too. A file whose name begins with a dash can be given as
        // "./-name".
        if (!a.empty() && a[0] == '-') {
            line.ignored.push_back("sports-tavlo: unknown option " + quoted(a) + " ignored");
            continue;
        }
        if (isAddress(a)) {
            line.targets.push_back(a);
            continue;
        }
        // The name's bytes as given: no decoding, so any name the system allows is found.
        namespace fs = std::filesystem;
        std::error_code ec;
        // The default status has type none, which exists() counts as absent, so an empty argument
        // is reported as no such file. The error code overloads keep an unreadable path from
        // throwing.
        const fs::file_status status = a.empty() ? fs::file_status() : fs::status(fs::path(a), ec);
        // The path may be opened by a running program with another current folder, so it must not
        // stay relative. From /home/u, "../a.db" becomes "/home/a.db".
        const std::string absolute = a.empty() ? a : fs::absolute(fs::path(a), ec).lexically_normal().string();
        if (!fs::exists(status))
            line.ignored.push_back("sports-tavlo: " + quoted(a) + " ignored: no such file");
        else if (fs::is_directory(status))
            line.ignored.push_back("sports-tavlo: " + quoted(a) + " ignored: a folder, not a file");
        else if (!acceptableTarget(absolute))
            line.ignored.push_back("sports-tavlo: " + quoted(a) + " ignored: the path is too long");
        else
            line.targets.push_back(absolute);
    }
    return line;
}

bool acceptableTarget(const std::string& target) {
    if (target.empty() || target.size() > maxTarget) return false;
    // A zero byte ends a target in the message; any other byte may be in a file name.
    return (target[0] == '/' || isAddress(target)) && target.find('\0') == std::string::npos;
}

std::string invokeChannelName(int sport) {
    const QByteArray folder = QByteArray::fromStdString(dataDirectory());
    // Sixteen hex digits, the first 8 bytes of the hash, stand for the storage folder, so the name
    // stays short however long that folder's path is. For user 1000 and sport 2 the file name has
    // 36 characters.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    const QString file = QStringLiteral("sports-tavlo-%1-%2-%3").arg(::getuid()).arg(hash).arg(sport);
    // Qt checks that the folder is the user's own, or makes one that is.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString path = QDir(runtime).filePath(file);
    // The length is counted in UTF-8 bytes, as the socket limit is, and not in characters.
    if (runtime.isEmpty() || path.toUtf8().size() > maxSocketPath) path = QDir(QDir::tempPath()).filePath(file);
    return path.toStdString();
}

struct InvokeChannel::Impl {
    QString name;
    QLocalServer server;

    void arrived(InvokeChannel& channel, QLocalSocket* socket);
};

void InvokeChannel::Impl::arrived(InvokeChannel& channel, QLocalSocket* socket) {
    // The callbacks below outlive this call, so the message and the flags they share are held by
    // shared pointers.
    auto message = std::make_shared<QByteArray>();
    auto dropped = std::make_shared<bool>(false);
    auto read = [socket, message, dropped] {
        if (*dropped) return;
        message->append(socket->readAll());
        if (static_cast<std::size_t>(message->size()) > maxMessage) {
            *dropped = true;
            // abort() can emit disconnected at once and so run finish from here. The flag has to
            // be set before it, so that finish only frees the socket and delivers nothing.
            socket->abort();
        }
    };
    auto finished = std::make_shared<bool>(false);
    // Reached from the disconnected signal or from the direct call at the end of arrived; the
    // finished flag lets only the first one through.
    auto finish = [&channel, socket, message, dropped, finished, read] {
        if (*finished) return;
        *finished = true;
        // Bytes may still be buffered when the sender disconnects; they are taken before decoding.
        read();
        // Deleted later rather than now, since this may be running inside a signal of the same
        // socket.
        socket->deleteLater();
        if (*dropped) return;
        const std::vector<std::string> targets = decode(*message);
        if (channel.onTargets) channel.onTargets(targets);
    };
    // With the socket as context, these connections and the timer below end when it is destroyed.
    QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, finish);
    // The time runs from the connection and is not restarted by arriving data: the whole message
    // has 5 seconds.
    QTimer::singleShot(arrivalTimeoutMs, socket, [socket, dropped] {
        *dropped = true;
        socket->abort();
    });
    // A quick sender may have disconnected before the signals were connected. No disconnected
    // signal would follow then, so finish is called directly.
    if (socket->state() == QLocalSocket::UnconnectedState) finish();
}

InvokeChannel::InvokeChannel(std::string name) : impl_(std::make_unique<Impl>()) {
    impl_->name = QString::fromStdString(name);
    // One signal may stand for several waiting connections, so all of them are taken.
    QObject::connect(&impl_->server, &QLocalServer::newConnection, &impl_->server, [this] {
        while (QLocalSocket* socket = impl_->server.nextPendingConnection()) impl_->arrived(*this, socket);
    });
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
InvokeChannel::~InvokeChannel() = default;

bool InvokeChannel::handOverOrListen(const std::vector<std::string>& targets) {
    const QString& name = impl_->name;
    if (ownedByOthers(name)) return false;
    // Two launches at the same moment: one listens, the other hands over.
    QLockFile lock(name + QStringLiteral(".lock"));
    // Once taken, the lock is held until this method returns, so connecting, removing a dead
    // socket and listening are one step to other launches.
    lock.tryLock(2000);

    QLocalSocket socket;
    socket.connectToServer(name);
    if (socket.waitForConnected(1000)) {
        // Without targets the message is empty; the connection alone still makes the listener call
        // onTargets with an empty list.
        socket.write(encode(targets));
        // One wait may send only part of the message, hence the loop; it ends when nothing is left
        // or a wait fails.
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(1000)) {
        }
        // The listener delivers the targets only on disconnection, so the connection is closed
        // explicitly here.
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
        return true;
    }
    // Nobody answers: the socket, if any, was left by a program that died.
    QLocalServer::removeServer(name);
    // Access rights are applied when the socket is created, so this must come before listen().
    impl_->server.setSocketOptions(QLocalServer::UserAccessOption);
    impl_->server.listen(name);
    return false;
}

}  // namespace tavlo
