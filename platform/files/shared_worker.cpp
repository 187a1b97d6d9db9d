#include <map>
#include <memory>
#include <mutex>

#include "platform/files/shared_worker_impl.h"

namespace tavlo {

Worker& sharedWorker(const std::string& kind) {
    struct Entry {
        std::uint64_t loop = 0;  // serial: a new loop may reuse an old one's address
        std::unique_ptr<Worker> worker;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> workers;

    std::lock_guard lock(mutex);
    Loop& loop = Loop::current();
    Entry& entry = workers[kind];
    if (!entry.worker || entry.loop != loop.serial()) {
        entry.worker.reset();  // finishes what the old loop still had queued
        entry.worker = std::make_unique<Worker>(loop);
        entry.loop = loop.serial();
    }
    return *entry.worker;
}

}  // namespace tavlo
