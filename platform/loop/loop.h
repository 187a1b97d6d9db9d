#pragma once
// The one UI thread: posted completions, the frame clock and background workers.
//
// Everything the system does runs in handlers on the UI thread. Slow work runs on
// a Worker and posts its completion back here, in submission order per worker.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace tavlo {

class Loop {
public:
    using Task = std::function<void()>;
    using FrameListener = std::function<void(double dt)>;

    Loop();
    virtual ~Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // The loop of this process; set by whichever loop was created last, or
    // made current since. Shared workers report to it.
    static Loop& current();
    void makeCurrent();
    // Whether there is one (painting for a tool may run without).
    static bool hasCurrent();

    // Queues a task for the UI thread; safe from any thread.
    void post(Task task);

    // Frame callbacks, run once per frame in the order added. The returned id
    // removes the listener; removal during a frame takes effect at once.
    // A listener keeps the frame clock running for as long as it is added; one
    // added with `wanted` only while wanted() says so, so that the clock of an
    // idle program sleeps. wanted() is asked after every frame and whenever the
    // program is about to wait for events; it must be cheap and change nothing.
    std::uint64_t addFrameListener(FrameListener listener);
    std::uint64_t addFrameListener(FrameListener listener, std::function<bool()> wanted);
    void removeFrameListener(std::uint64_t id);
    // Whether any listener needs frames now.
    bool wantsFrames() const;

    double frameRate() const { return frameRate_; }
    virtual void setFrameRate(double fps);
    // With a fixed step every frame counts as 1 / frameRate() however late it
    // runs, so that time on the stage follows the frame count (a recording
    // without sound).
    bool fixedStep() const { return fixedStep_; }
    void setFixedStep(bool on) { fixedStep_ = on; }
    // The frame time of a frame that comes `elapsed` seconds after the one
    // before: 1 / frameRate() with a fixed step, otherwise what passed, a long
    // stall (a debugger, a suspended laptop) counting as a few frames only.
    double stepFor(double elapsed) const;

    // Seconds of frame time since the loop started.
    double now() const { return now_; }
    // Seconds of real time, from one steady clock that nothing fixes or stops:
    // the clock that a recording with sound stamps its pictures and its sound
    // by. The manual loop's is a fake that tests move.
    virtual double wallTime() const = 0;

    // Background work that has been started and whose completion has not run yet.
    int pendingJobs() const;

    // Unique for the process's life, unlike the loop's address.
    std::uint64_t serial() const { return serial_; }

    // Asks the program to end with this code once the current handler returns.
    virtual void quit(int exitCode) = 0;
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // Used by Worker: a job is started, its completion posted (the worker's
    // last touch of the loop), then run.
    void jobStarted();
    void postCompletion(Task task);
    void jobFinished();

protected:
    // Runs every posted task; tasks posted meanwhile run in the same call.
    void runPosted();
    // Advances the frame clock by dt and runs the frame listeners.
    void runFrame(double dt);
    // Advances the frame clock without a frame: time that passed while it slept.
    void skipTime(double dt) { now_ += dt; }
    // Tells the implementation that a task was posted (any thread, with the
    // loop's lock held).
    virtual void wake() {}

    bool quitRequested_ = false;
    int exitCode_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int pendingJobs_ = 0;
    int unposted_ = 0;  // started jobs whose completion is not posted yet
    std::deque<Task> posted_;

private:
    static std::uint64_t nextSerial();
    const std::uint64_t serial_;
    double frameRate_ = 60;
    bool fixedStep_ = false;
    double now_ = 0;
    std::uint64_t nextListenerId_ = 1;
    struct Listener {
        FrameListener run;
        std::function<bool()> wanted;  // empty: always
    };
    std::map<std::uint64_t, Listener> frameListeners_;
};

// The loop for tests: time moves only when a test advances it. Its wall
// clock moves with the frames it runs, and further when a test says that the
// machine was slow.
class ManualLoop : public Loop {
public:
    // Runs posted tasks and as many whole frames as fit in `seconds`
    // (at least one when seconds > 0), each on time; leftover time carries to
    // the next call.
    void advance(double seconds);
    // Runs posted tasks and one frame that comes `elapsed` seconds of wall time
    // after the one before, counted as the program's loop counts it.
    void lateFrame(double elapsed);
    double wallTime() const override { return wall_; }
    // Waits for all background work and runs its completions, with the tasks
    // those post, until nothing is left.
    void drain();
    // Runs what is posted now, without waiting for workers.
    void runPending() { runPosted(); }
    void quit(int exitCode) override;

private:
    double carry_ = 0;
    double wall_ = 0;
};

// A serial background queue: work runs on its own thread in submission order,
// each completion is posted to the loop in the same order.
class Worker {
public:
    explicit Worker(Loop& loop = Loop::current());
    ~Worker();  // finishes queued work first
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void run(std::function<void()> work, std::function<void()> done = {});

private:
    void threadMain();
    Loop& loop_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::function<void()>, std::function<void()>>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

// Creates the Qt event loop with its frame timer. Needs a QApplication.
std::unique_ptr<Loop> makeQtLoop();
// Runs the Qt loop until quit; returns the exit code.
int runQtLoop(Loop& loop);

}  // namespace tavlo
