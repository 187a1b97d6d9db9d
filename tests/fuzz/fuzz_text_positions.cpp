// The positions string's fields and the number reader, with no board: every
// field of a formation as the moves read it, and, from the first eight bytes,
// any double written and read back.
#include <cstring>

#include "animation/play_string.h"
#include "tests/fuzz/fuzz_text.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::view_of(data, size);
    const std::vector<std::string> fields = split_fields(text, ',');
    fuzz::require(fuzz::join(fields, ',') == text);
    for (const std::string& field : fields) fuzz::check_number(field);

    if (size >= sizeof(double)) {
        double v;
        std::memcpy(&v, data, sizeof v);
        const std::string written = number_text(v);
        const std::optional<double> back = read_number(written);
        fuzz::require(back && (std::isfinite(v) ? *back == v : *back == 0));
    }
    return 0;
}
