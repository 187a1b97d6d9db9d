// The idle board's cost: starts the real program (offscreen, fresh folders),
// lets start-up settle, then reads how much processor time all its threads
// took over the next 10 seconds with nothing happening. The program's path is
// the first argument, or the one built with the benchmarks.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Nanoseconds on a processor of every thread of the process so far.
long long cpuNanoseconds(pid_t pid) {
    long long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "schedstat");
        long long ran = 0;
        if (in >> ran) total += ran;
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : TAVLO_PROGRAM;
    char pattern[] = "/tmp/tavlo-idle-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("TAVLO_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
        setenv("TAVLO_DATA_DIR", (root + "/data").c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::perror(program.c_str());
        _exit(127);
    }
    if (pid < 0) return 1;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    constexpr double seconds = 10;
    const long long before = cpuNanoseconds(pid);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long long after = cpuNanoseconds(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int status = 0;
    const bool alive = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(root);
    if (!alive) {
        std::fprintf(stderr, "the program ended before the measurement did\n");
        return 1;
    }
    std::printf("idle: %.3f%% of a core over %.0f s (target 0.2%%)\n", 100.0 * (after - before) / 1e9 / wall, seconds);
    return 0;
}
