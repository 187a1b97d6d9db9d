#pragma once
// The harness with the real main object on it, built for one sport.
#include <cstdint>
#include <memory>

#include "app/sports_tavlo.h"
#include "tests/support/fake_encoder.h"
#include "tests/support/fake_share.h"
#include "tests/support/harness.h"

namespace tavlo {

class AppHarness : public Harness {
public:
    // A desktop without runtime permissions unless a test says otherwise.
    explicit AppHarness(int sport = 14, double width = 480, double height = 800);
    ~AppHarness();

    // Builds the main object (its databases start opening).
    SportsTavlo& construct();
    // Puts it on the stage, runs start-up and waits for the databases.
    SportsTavlo& start();

    // A file in the sport's own folder of the storage directory.
    std::string storagePath(const std::string& name) const;

    // A named descendant of the main object, failing the test when missing.
    DisplayObject& at(const std::string& path) const;
    // A filled square on the strokes layer, counted as one more stroke; (x, y) in
    // the layer's units, whose origin is board point (-720, -762).
    void addStroke(std::uint32_t rgb, double x, double y, double side);

    const int sport;
    FakeShare share;
    FakeVideoEncoder encoder{loop};
    // The encoder the main object is built with: the double unless a test
    // gives it another before construct(), and keeps that alive as long.
    VideoEncoder* videoEncoder = &encoder;
    std::unique_ptr<SportsTavlo> app;
};

}  // namespace tavlo
