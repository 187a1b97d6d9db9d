/*
 * Brings work from any thread back to the UI thread, drives the frame listeners and runs
 * background jobs. Worker::run counts a job in the loop, threadMain does the work and posts a
 * completion, and the UI thread then runs the job's done callback and jobFinished. unposted_ falls
 * when the completion is posted, which the loop's destructor waits for; pendingJobs_ falls only
 * after done has run, which drain waits for. The loop's mutex guards the queue and both counters,
 * but not the frame clock or the listeners.
 */
#include "platform/loop/loop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace tavlo {

namespace {
Loop* g_current = nullptr;
}

Loop::Loop() : serial_(nextSerial()) { g_current = this; }

// Counting starts at 1, so no loop has serial 0.
std::uint64_t Loop::nextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

Loop::~Loop() {
    // Workers still holding work for this loop must hand it over before the
    // loop goes; their completions are then dropped with the queue.
    std::unique_lock lock(mutex_);
    // Waiting for pendingJobs_ instead would hang: completions run only through this loop, which
    // is ending.
    changed_.wait(lock, [this] { return unposted_ == 0; });
    if (g_current == this) g_current = nullptr;
}

// A loop must exist; hasCurrent() tells.
Loop& Loop::current() { return *g_current; }

void Loop::makeCurrent() { g_current = this; }

bool Loop::hasCurrent() { return g_current != nullptr; }

void Loop::post(Task task) {
    // All under the lock: once it is released the UI thread may run the task,
    // finish and destroy the loop, so a worker must not touch it afterwards.
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    changed_.notify_all();
    wake();
}

void Loop::runPosted() {
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (posted_.empty()) return;
            // The task is taken out and the lock released before it runs, because a task may call
            // post(), which takes the same lock.
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
    }
}

std::uint64_t Loop::addFrameListener(FrameListener listener) { return addFrameListener(std::move(listener), {}); }

std::uint64_t Loop::addFrameListener(FrameListener listener, std::function<bool()> wanted) {
    // Ids only grow and the map is sorted by id, so listeners run in the order they were added.
    auto id = nextListenerId_++;
    frameListeners_.emplace(id, Listener{std::move(listener), std::move(wanted)});
    return id;
}

bool Loop::wantsFrames() const {
    for (const auto& [id, l] : frameListeners_)
        if (!l.wanted || l.wanted()) return true;
    return false;
}

void Loop::removeFrameListener(std::uint64_t id) { frameListeners_.erase(id); }

void Loop::setFrameRate(double fps) {
    if (fps > 0) frameRate_ = fps;
}

double Loop::stepFor(double elapsed) const {
    // At 60 frames a second a stall of 0.5 s counts as 4/60, about 0.067 s; a negative time counts
    // as 0.
    return fixedStep_ ? 1.0 / frameRate_ : std::clamp(elapsed, 0.0, 4.0 / frameRate_);
}

void Loop::runFrame(double dt) {
    now_ += dt;
    // Listeners may add or remove listeners; walk by id so removal is safe.
    std::vector<std::uint64_t> ids;
    ids.reserve(frameListeners_.size());
    for (auto& [id, _] : frameListeners_) ids.push_back(id);
    // A listener added during the frame is not in the list and first runs in the next one; a
    // removed one is no longer found and is skipped.
    for (auto id : ids) {
        auto it = frameListeners_.find(id);
        if (it == frameListeners_.end()) continue;
        auto listener = it->second.run;  // a copy: the listener may remove itself
        listener(dt);
    }
}

int Loop::pendingJobs() const {
    std::lock_guard lock(mutex_);
    return pendingJobs_;
}

void Loop::jobStarted() {
    std::lock_guard lock(mutex_);
    ++pendingJobs_;
    ++unposted_;
}

void Loop::postCompletion(Task task) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    // Lowered under the same lock as the push, so the destructor cannot see 0 before the
    // completion is in the queue.
    --unposted_;
    changed_.notify_all();
    wake();
}

void Loop::jobFinished() {
    std::lock_guard lock(mutex_);
    --pendingJobs_;
    changed_.notify_all();
}

void ManualLoop::advance(double seconds) {
    runPosted();
    if (seconds <= 0) return;
    double frame = 1.0 / frameRate();
    double total = carry_ + seconds;
    // The small addend keeps rounding from losing a frame. At 60 frames a second, 0.04 s runs 2
    // frames and carries about 0.0067; a further 0.01 s then makes one whole frame.
    int frames = std::max(1, static_cast<int>(std::floor(total / frame + 1e-9)));
    // When a tiny step was raised to one frame, the difference is negative and nothing is carried.
    carry_ = std::max(0.0, total - frames * frame);
    for (int i = 0; i < frames; ++i) {
        wall_ += frame;
        runFrame(frame);
        runPosted();
    }
}

void ManualLoop::lateFrame(double elapsed) {
    runPosted();
    // The wall clock takes the full delay, while the frame clock gets only what stepFor allows.
    wall_ += elapsed;
    runFrame(stepFor(elapsed));
    runPosted();
}

void ManualLoop::drain() {
    for (;;) {
        runPosted();
        std::unique_lock lock(mutex_);
        if (posted_.empty() && pendingJobs_ == 0) return;
        // A running job still counts as pending, so this sleeps until its completion is posted,
        // then goes round to run it.
        changed_.wait(lock, [this] { return !posted_.empty() || pendingJobs_ == 0; });
    }
}

void ManualLoop::quit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
}

// thread_ is declared last in the class, so the mutex, queue and flag exist before threadMain uses
// them.
Worker::Worker(Loop& loop) : loop_(loop), thread_([this] { threadMain(); }) {}

Worker::~Worker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Worker::run(std::function<void()> work, std::function<void()> done) {
    // Must come before the job is queued; otherwise the worker could post its completion before
    // the job was counted.
    loop_.jobStarted();
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(work), std::move(done));
    }
    wake_.notify_all();
}

void Worker::threadMain() {
    for (;;) {
        std::pair<std::function<void()>, std::function<void()>> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Only an empty queue ends the thread, so jobs queued before stopping are still done.
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        if (job.first) job.first();
        // The completion holds the loop and not this Worker, which may be destroyed before the
        // completion runs.
        Loop& loop = loop_;
        loop.postCompletion([&loop, done = std::move(job.second)] {
            if (done) done();
            loop.jobFinished();
        });
    }
}

}  // namespace tavlo
