// The longest stall of the UI loop's frames while 1,000 SQL inserts and a 50 MB
// file copy run in the background. Runs the real Qt loop at 60 frames a second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/files/files.h"
#include "platform/loop/loop.h"
#include "platform/qt/application.h"
#include "platform/sql/sql.h"

using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    tavlo::HeadlessPlatform platform(argc, argv);
    char pattern[] = "/tmp/tavlo-bench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    auto loop = tavlo::makeQtLoop();

    // The 50 MB source is written before the clock starts.
    tavlo::Bytes big(50u << 20);
    // The byte is bits 24 to 31 of the product, so neighbouring bytes differ: i = 0 gives 0, i = 1
    // gives 0x9E.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    tavlo::writeBytesNow(root + "/big.bin", big);

    std::vector<double> gaps;
    Clock::time_point last{};
    bool measuring = false;
    loop->addFrameListener([&](double) {
        auto now = Clock::now();
        if (measuring) gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        // Kept current before measuring starts too, so the first recorded gap runs from the frame
        // before and not from the clock's zero.
        last = now;
    });

    tavlo::SqlConnection db(*loop);
    int inserted = 0, copies = 0;
    bool started = false;
    // The inserts and the copy may end in either order, so both completions ask; the one that
    // finds both counts full stops the loop.
    auto finishIfDone = [&] {
        if (inserted == 1000 && copies == 1) loop->quit(0);
    };
    // Start after a few settled frames.
    loop->addFrameListener([&](double) {
        if (started || loop->now() < 0.2) return;
        started = true;
        // Set before the work is handed over, so the time this callback spends issuing the
        // statements falls inside a recorded gap.
        measuring = true;
        db.open(root + "/bench.db");
        db.execute("CREATE TABLE IF NOT EXISTS contacte (id INTEGER PRIMARY KEY AUTOINCREMENT, nume TEXT, telefon TEXT)");
        for (int i = 0; i < 1000; ++i)
            db.execute("INSERT INTO contacte (nume, telefon) VALUES (:n, :t)",
                       {{":n", "play " + std::to_string(i)}, {":t", std::string(2000, 'x')}},
                       [&](const tavlo::SqlResult&) { ++inserted; finishIfDone(); },
                       [&](const std::string& e) { std::fprintf(stderr, "sql: %s\n", e.c_str()); ++inserted; });
        tavlo::copyFile(root + "/big.bin", root + "/copy.bin", [&](bool ok, const std::string& e) {
            if (!ok) std::fprintf(stderr, "copy: %s\n", e.c_str());
            ++copies;
            finishIfDone();
        });
    });
    tavlo::runQtLoop(*loop);

    // At 60 frames a second this is 16.67 ms, so a longest gap of 20 ms prints as a 3.33 ms stall;
    // a longest gap under the interval prints as 0.
    double frame = 1000.0 / loop->frameRate();
    double longest = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    std::sort(gaps.begin(), gaps.end());
    // Relies on the sort above. The index rounds down and stays below the size: 200 gaps read
    // element 198, the second longest, while 100 or fewer read the longest itself.
    double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    std::printf("frames measured: %zu\n", gaps.size());
    std::printf("frame interval: %.2f ms; longest %.2f ms (stall %.2f ms); p99 %.2f ms\n", frame, longest,
                std::max(0.0, longest - frame), p99);
    std::filesystem::remove_all(root);
    return 0;
}
