#pragma once
// The configuration rows of the sports this program supports.
#include <array>
#include <string_view>

namespace tavlo {

struct SportConfig {
    int sport;
    std::string_view folder;  // the sport folder under the documents directory
    int num_players;          // players shown per team
};

inline constexpr std::array<SportConfig, 8> sport_configs{{
    {0, "Football Tavlo", 11},
    {1, "Hockey Tavlo", 6},
    {2, "Basketball Tavlo", 6},
    {3, "Field Hockey Tavlo", 11},
    {5, "FootballTavlo", 11},
    {9, "Rugby Tavlo", 15},
    {11, "Volleyball Tavlo", 6},
    {14, "Ultimate Tavlo", 7},
}};

// nullptr for a number without a row.
constexpr const SportConfig* sport_config(int sport) {
    for (const auto& c : sport_configs)
        if (c.sport == sport) return &c;
    return nullptr;
}

constexpr bool has_sport_config(int sport) {
    for (const auto& c : sport_configs)
        if (c.sport == sport) return true;
    return false;
}

#ifdef TAVLO_SPORT
static_assert(has_sport_config(TAVLO_SPORT),
              "TAVLO_SPORT must be one of the sports with a configuration row: 0, 1, 2, 3, 5, 9, 11, 14");
inline constexpr int build_sport = TAVLO_SPORT;
#endif

}  // namespace tavlo
