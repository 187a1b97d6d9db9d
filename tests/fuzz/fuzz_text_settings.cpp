// The settings record's reader with no board: the fields start-up reads, a
// file name with commas in field 17 kept whole.
#include <algorithm>

#include "app/settings.h"
#include "tests/fuzz/fuzz_text.h"

using namespace tavlo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string record(fuzz::view_of(data, size));
    const std::vector<std::string> fields = settings_fields(record);
    const std::size_t written = static_cast<std::size_t>(std::count(record.begin(), record.end(), ',')) + 1;
    fuzz::require(fields.size() == std::min(written, Settings::field_count));
    fuzz::require(fuzz::join(fields, ',') == record);
    return 0;
}
