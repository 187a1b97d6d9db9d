#pragma once
// The coach-plan PDF made from saved board images.

namespace tavlo {

class SportsTavlo;

class CoachPlan {
public:
    explicit CoachPlan(SportsTavlo& app) : app(app) {}
    void pdflist() {}

private:
    [[maybe_unused]] SportsTavlo& app;
};

}  // namespace tavlo
