/*
 * Holds a map of strings in memory and mirrors it to one JSON file. A change goes into the map
 * under `mutex`, then scheduleWrite marks it dirty and queues at most one job on the shared
 * "files" worker; the job runs writeNow, which copies the map and writes the copy. flush runs the
 * same writeNow on the caller's thread. Jobs share ownership of the state, so one still queued may
 * outlive its Store. Where both locks are held, writeMutex is taken before `mutex`; the opposite
 * order could deadlock.
 */
#include "platform/store/store.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <mutex>

#include "platform/files/files.h"
#include "platform/files/shared_worker_impl.h"

namespace tavlo {

struct Store::State {
    std::string name;
    std::string path;
    mutable std::mutex mutex;  // guards values, dirty, writeQueued
    std::map<std::string, std::string> values;
    // True while `values` holds a change that no snapshot has taken, or whose write failed.
    bool dirty = false;
    // True from queueing a job until a writeNow takes its snapshot; changes made in between ride
    // along with that job.
    bool writeQueued = false;
    // Held across snapshot and write, so the last file written is always the newest state.
    std::mutex writeMutex;
    std::function<void(bool ok)> listener;  // used on the UI thread only
};

namespace {

// A missing file and one that does not parse both give an empty map.
std::map<std::string, std::string> readStoreFile(const std::string& path) {
    std::map<std::string, std::string> values;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return values;
    QJsonParseError parseError{};
    QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        // Kept for whoever wants to look at it; the store starts empty.
        file.close();
        const QString bad = file.fileName() + QStringLiteral(".bad");
        // QFile::rename refuses to replace an existing file, so an earlier .bad has to go first.
        QFile::remove(bad);
        file.rename(bad);
        return values;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Members that are not strings are skipped, so the next write leaves them out of the file.
        if (it.value().isString()) values[it.key().toStdString()] = it.value().toString().toStdString();
    }
    return values;
}

bool writeNow(Store::State& state) {
    std::lock_guard writing(state.writeMutex);
    std::map<std::string, std::string> snapshot;
    {
        std::lock_guard lock(state.mutex);
        // Cleared under the same lock as the copy: a set that comes later is not in this snapshot
        // and must queue a job of its own.
        state.writeQueued = false;
        if (!state.dirty) return true;
        snapshot = state.values;
        // Cleared before the write, not after, so a change made while the file is being written
        // stays marked.
        state.dirty = false;
    }
    QJsonObject object;
    for (const auto& [key, value] : snapshot)
        object.insert(QString::fromStdString(key), QString::fromStdString(value));
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (writeBytesNow(state.path, Bytes(json.begin(), json.end()))) return true;
    std::lock_guard lock(state.mutex);
    state.dirty = true;  // try again with the next set or flush
    return false;
}

}  // namespace

Store::Store(const std::string& name, const std::string& directory) : state_(std::make_shared<State>()) {
    std::string folder = directory.empty() ? dataDirectory() : directory;
    createFolder(folder);
    std::string fileName = plainFileName(name);
    if (fileName.empty()) fileName = "store";
    state_->name = name;
    state_->path = joinPath(folder, fileName + ".store");
    // No lock is needed: no job knows this state yet.
    state_->values = readStoreFile(state_->path);
}

Store::~Store() {
    // Dropped first, so a job completing later does not call into an owner that is gone.
    state_->listener = nullptr;
    flush();
}

const std::string& Store::name() const { return state_->name; }
const std::string& Store::path() const { return state_->path; }

std::optional<std::string> Store::get(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->values.find(key);
    if (it == state_->values.end()) return std::nullopt;
    return it->second;
}

void Store::set(const std::string& key, const std::string& value) {
    {
        std::lock_guard lock(state_->mutex);
        auto it = state_->values.find(key);
        if (it != state_->values.end() && it->second == value) return;
        state_->values[key] = value;
    }
    // Called outside the block because scheduleWrite locks the same non-recursive mutex.
    scheduleWrite();
}

void Store::remove(const std::string& key) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->values.erase(key) == 0) return;
    }
    scheduleWrite();
}

std::map<std::string, std::string> Store::all() const {
    std::lock_guard lock(state_->mutex);
    return state_->values;
}

bool Store::flush() { return writeNow(*state_); }

void Store::scheduleWrite() {
    {
        std::lock_guard lock(state_->mutex);
        state_->dirty = true;
        if (state_->writeQueued) return;
        state_->writeQueued = true;
    }
    // Carries the result from the worker to the completion, both of which run after this
    // function's locals may be gone.
    auto ok = std::make_shared<bool>(true);
    sharedWorker("files").run([state = state_, ok] { *ok = writeNow(*state); },
                              [state = state_, ok] {
                                  if (state->listener) state->listener(*ok);
                              });
}

void Store::setWriteListener(std::function<void(bool ok)> listener) { state_->listener = std::move(listener); }

}  // namespace tavlo
