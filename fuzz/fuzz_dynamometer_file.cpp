// Any bytes as a Roehrig export, in both unit systems: four equally long curves or a
// kav::Error, nothing else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "core/formats/dynamometer_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool siUnits : {false, true}) {
        try {
            const kav::DynamometerCurves c = kav::parseDynamometerExport(text, siUnits, "fuzz");
            const std::size_t n = c.Cvel.size();
            if (n == 0 || c.Cforce.size() != n || c.Rvel.size() != n || c.Rforce.size() != n) {
                __builtin_trap();
            }
        } catch (const kav::Error&) {
        }
    }
    return 0;
}
