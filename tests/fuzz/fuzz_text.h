#pragma once
// What the text-level fuzz targets share: they call a reader alone, with no
// stage and no main object, and trap where its result breaks a rule that every
// caller relies on.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formations/positions.h"

namespace tavlo::fuzz {

inline std::string_view view_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void require(bool rule) {
    if (!rule) __builtin_trap();
}

template <class Field>
std::string join(const std::vector<Field>& fields, char sep) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += sep;
        out += fields[i];
    }
    return out;
}

// A stored number: what the reader takes is finite, is written back in plain
// notation and reads back as the same value; the integer reader agrees with it.
inline void check_number(std::string_view field) {
    const std::optional<double> v = read_number(field);
    if (v) {
        require(std::isfinite(*v));
        const std::string written = number_text(*v);
        require(written.find_first_of("eEnN") == std::string::npos);
        const std::optional<double> back = read_number(written);
        require(back && *back == *v);
    }
    if (const std::optional<int> n = read_integer(field)) require(*n == std::trunc(v.value_or(0)));
}

}  // namespace tavlo::fuzz
