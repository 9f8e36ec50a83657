// Any bytes as a MAT-file, read from memory: the outcome is a kav::Error or variables with
// names whose values hold as many numbers, characters, cells or struct elements as their
// dimensions say; a selective read has the same outcome. The reader's allocations stay within
// libFuzzer's memory limits
// (-rss_limit_mb, -malloc_limit_mb): a size or count that the bytes cannot hold is refused
// before anything is allocated for it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/error.h"
#include "core/matfile/matfile.h"

namespace {

using kav::mat::Value;

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// Walks the value and everything in it through the public interface.
void visit(const Value& v) {
    const std::size_t n = v.numel();
    check(v.dims().size() >= 2 && !v.summary().empty());
    if (v.isNumeric()) {
        check(v.numbers().size() == n);
    } else if (v.isChar()) {
        check(v.textRows().size() == v.rows());
    } else if (v.isCell()) {
        check(v.cells().size() == n);
        for (const Value& c : v.cells()) {
            visit(c);
        }
    } else if (v.isStruct()) {
        for (std::size_t e = 0; e < n; ++e) {
            for (const std::string& name : v.fieldNames()) {
                visit(v.field(name, e));
            }
        }
    }
}

// The outcome of reading `bytes`, whole or as `selection` asks: "" or the error's message.
std::string outcome(std::span<const std::uint8_t> bytes, const kav::mat::Selection* selection) {
    try {
        const kav::mat::File file = selection
                                        ? kav::mat::File::fromBytes("fuzz.mat", bytes, *selection)
                                        : kav::mat::File::fromBytes("fuzz.mat", bytes);
        for (const std::string& name : file.names()) {
            check(!name.empty() && file.has(name));
            visit(file.get(name));
        }
        return {};
    } catch (const kav::Error& e) {
        return e.what();
    }
}

}  // namespace

// A read of one cell of "x" checks everything else as strictly as a whole read: it fails
// exactly when the whole read fails, with the same message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span bytes(data, size);
    kav::mat::Selection oneCell;
    oneCell.cells("x", {{0, 0}});
    check(outcome(bytes, nullptr) == outcome(bytes, &oneCell));
    return 0;
}
