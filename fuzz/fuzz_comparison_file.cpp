// libFuzzer target: the comparison-file reader (JSON grammar, keys, types, lengths, counts).
// Whatever it accepts must write back to a text that reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/formats/comparison_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<kav::Comparison> read;
    try {
        read = kav::parseComparison(text);
    } catch (const kav::Error&) {
        return 0;  // refused with a message: what a damaged file must get
    }
    // Not caught: a comparison the reader accepted must be writable and read back the same.
    const std::string written = kav::comparisonText(*read);
    if (kav::comparisonText(kav::parseComparison(written)) != written) {
        std::abort();
    }
    return 0;
}
