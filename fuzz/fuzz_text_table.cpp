// Any bytes as an import table: either a table whose shape matches its numbers, or a problem
// on a line that exists.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/formats/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kav::TableParse parsed = kav::parseTextTable(text);
    if (parsed.ok()) {
        const kav::TextTable& t = parsed.table;
        if (t.rows() == 0 || t.cols() == 0 || t.values().size() != t.rows() * t.cols() ||
            t.column(t.cols() - 1).size() != t.rows()) {
            __builtin_trap();
        }
    } else if (parsed.problem->line == 0 || parsed.problem->message.empty()) {
        __builtin_trap();
    }
    return 0;
}
