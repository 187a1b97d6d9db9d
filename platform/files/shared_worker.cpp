#include <map>
#include <memory>
#include <mutex>

#include "platform/files/shared_worker_impl.h"

namespace tavlo {

Worker& sharedWorker(const std::string& kind) {
    struct Entry {
        Loop* loop = nullptr;
        std::unique_ptr<Worker> worker;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> workers;

    std::lock_guard lock(mutex);
    Loop& loop = Loop::current();
    Entry& entry = workers[kind];
    if (!entry.worker || entry.loop != &loop) {
        entry.worker.reset();  // finishes what the old loop still had queued
        entry.worker = std::make_unique<Worker>(loop);
        entry.loop = &loop;
    }
    return *entry.worker;
}

}  // namespace tavlo
