#include "core/matfile/matfile_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include "core/error.h"
#include "core/matfile/matfile_access.h"
#include "core/matfile/matfile_text.h"

namespace kav::mat::detail {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t headerSize = 128;
constexpr int maxDepth = 64;
// The most bytes one compressed variable may unpack to: far beyond any data, layout or
// set-up file, small enough to hold in memory.
constexpr std::uint64_t maxUnpacked = std::uint64_t{256} << 20;
// zlib's deflate packs at most 1032 bytes into one: the most a compressed element can hold
// per byte, so a damaged size claim is not believed beyond it.
constexpr std::uint64_t maxPackingRatio = 1032;

// Data types of the format.
enum : std::uint32_t {
    miINT8 = 1,
    miUINT8 = 2,
    miINT16 = 3,
    miUINT16 = 4,
    miINT32 = 5,
    miUINT32 = 6,
    miSINGLE = 7,
    miDOUBLE = 9,
    miINT64 = 12,
    miUINT64 = 13,
    miMATRIX = 14,
    miCOMPRESSED = 15,
    miUTF8 = 16,
    miUTF16 = 17,
    miUTF32 = 18,
};

// Array classes.
enum : std::uint32_t {
    mxCELL = 1,
    mxSTRUCT = 2,
    mxOBJECT = 3,
    mxCHAR = 4,
    mxSPARSE = 5,
    mxDOUBLE = 6,
    mxSINGLE = 7,
    mxINT8 = 8,
    mxUINT8 = 9,
    mxINT16 = 10,
    mxUINT16 = 11,
    mxINT32 = 12,
    mxUINT32 = 13,
    mxINT64 = 14,
    mxUINT64 = 15,
    mxFUNCTION = 16,
    mxOPAQUE = 17,
};

constexpr std::uint32_t complexFlag = 0x0800;
constexpr std::uint32_t logicalFlag = 0x0200;

std::size_t typeSize(std::uint32_t type) {
    switch (type) {
        case miINT8:
        case miUINT8:
        case miUTF8:
            return 1;
        case miINT16:
        case miUINT16:
        case miUTF16:
            return 2;
        case miINT32:
        case miUINT32:
        case miSINGLE:
        case miUTF32:
            return 4;
        case miDOUBLE:
        case miINT64:
        case miUINT64:
            return 8;
        default:
            return 0;
    }
}

// Why a file is damaged, without the file's name; turned into a kav::Error at the top.
struct Damaged {
    std::string reason;
};

// Throws Damaged: kept out of the walk's way, which checks every element of a large file and
// almost never finds one damaged.
[[noreturn, gnu::cold, gnu::noinline]] void damaged(const char* reason) {
    throw Damaged{reason};
}

// The values of the file would need more memory than the budget allows.
struct OverBudget {};

[[noreturn, gnu::cold, gnu::noinline]] void overBudget() {
    throw OverBudget{};
}

// What the values built from one file may cost, in bytes: every number (8 bytes), every
// character (2 bytes), every array and container (a Value and its dimensions) and every field
// name is charged before it is allocated. A few bytes of file can declare millions of empty
// cells or pack a double array as int8, so the bytes in the file say nothing of the memory
// their values need.
class Budget {
public:
    explicit Budget(std::uint64_t bytes) : left_(bytes) {}
    void charge(std::uint64_t bytes) {
        if (bytes > left_) {
            overBudget();
        }
        left_ -= bytes;
    }
    // `count` items of `each` bytes, without overflow: a product beyond 64 bits is beyond
    // any budget.
    void charge(std::uint64_t count, std::uint64_t each) {
        std::uint64_t bytes = 0;
        if (__builtin_mul_overflow(count, each, &bytes)) {
            overBudget();
        }
        charge(bytes);
    }

private:
    std::uint64_t left_;
};

// One array with its dimensions (two of them, as almost every array has).
constexpr std::uint64_t valueCost = sizeof(Value) + 2 * sizeof(std::size_t);

struct Tag {
    std::uint32_t type = 0;
    std::uint64_t size = 0;  // bytes of data
    std::size_t data = 0;    // where the data start
    std::size_t next = 0;    // where the next element starts
};

[[noreturn, gnu::cold, gnu::noinline]] void claimsTooMuch(std::uint64_t size, std::size_t left) {
    throw Damaged{"an element claims " + std::to_string(size) + " bytes where only " +
                  std::to_string(left) + " are left"};
}

// A number of type T stored at `p`, its bytes reversed when the file's byte order is not
// this computer's.
template <typename T>
T load(const unsigned char* p, bool swap) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, p, sizeof(T));
    if (swap) {
        std::reverse(raw, raw + sizeof(T));
    }
    T x;
    std::memcpy(&x, raw, sizeof(T));
    return x;
}

// The bytes of a file, or of an unpacked compressed element, with the file's byte order.
class Bytes {
public:
    Bytes(const unsigned char* data, std::size_t size, bool bigEndian, Budget& budget)
        : data_(data),
          size_(size),
          bigEndian_(bigEndian),
          swap_(bigEndian != (std::endian::native == std::endian::big)),
          budget_(&budget) {}

    std::size_t size() const { return size_; }
    bool bigEndian() const { return bigEndian_; }
    const unsigned char* at(std::size_t offset) const { return data_ + offset; }
    bool swapped() const { return swap_; }
    std::uint32_t word(std::size_t offset) const { return load<std::uint32_t>(at(offset), swap_); }
    // The memory budget of the values read from the whole file.
    Budget& budget() const { return *budget_; }

    // The tag at `offset`, whose element must end by `end`. Small elements pack up to four
    // bytes of data into the tag itself.
    Tag tag(std::size_t offset, std::size_t end) const {
        if (end < offset || end - offset < 8) {
            damaged("an element is cut short");
        }
        const std::uint32_t first = word(offset);
        if ((first >> 16) != 0) {
            const std::uint64_t size = first >> 16;
            if (size > 4) {
                damaged("a small element claims more than four bytes");
            }
            return {first & 0xFFFF, size, offset + 4, offset + 8};
        }
        const std::uint64_t size = word(offset + 4);
        if (size > end - offset - 8) {
            claimsTooMuch(size, end - offset - 8);
        }
        const std::uint64_t padded = (size + 7) / 8 * 8;
        const std::size_t next =
            static_cast<std::size_t>(std::min<std::uint64_t>(offset + 8 + padded, end));
        return {first, size, offset + 8, next};
    }

    // The `length` bytes at `offset` as a name: up to the first NUL.
    std::string text(std::size_t offset, std::size_t length) const {
        const auto* p = reinterpret_cast<const char*>(at(offset));
        return std::string(p, std::find(p, p + length, '\0'));
    }

private:
    const unsigned char* data_;
    std::size_t size_;
    bool bigEndian_;
    bool swap_;
    Budget* budget_;
};

// ---------------------------------------------------------------------------------------
// Numbers: each stored value becomes the C type of the array's class (a double stored in a
// single array is rounded to float, an int16 stored in a uint8 array wraps), then a double.

template <typename Target, typename Stored>
double asClass(Stored x) {
    if constexpr (std::is_floating_point_v<Target>) {
        if constexpr (sizeof(Target) < sizeof(Stored)) {
            if (std::fabs(x) > std::numeric_limits<Target>::max()) {
                return x > 0 ? HUGE_VAL : -HUGE_VAL;  // beyond float: infinite, NaN stays NaN
            }
        }
        return static_cast<double>(static_cast<Target>(x));
    } else if constexpr (std::is_integral_v<Stored>) {
        return static_cast<double>(static_cast<Target>(x));  // wraps as the integer types do
    } else {
        // A fraction in an integer array: cut toward zero and clamped to the type, NaN as 0.
        constexpr auto low = static_cast<Stored>(std::numeric_limits<Target>::min());
        constexpr auto high = static_cast<Stored>(std::numeric_limits<Target>::max());
        if (std::isnan(x)) {
            return 0.0;
        }
        if (x <= low) {
            return static_cast<double>(std::numeric_limits<Target>::min());
        }
        if (x >= high) {
            return static_cast<double>(std::numeric_limits<Target>::max());
        }
        return static_cast<double>(static_cast<Target>(x));
    }
}

template <typename Target, typename Stored>
std::vector<double> convertEach(const Bytes& b, std::size_t at, std::size_t count) {
    std::vector<double> out(count);
    const unsigned char* p = b.at(at);
    const bool swap = b.swapped();
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = asClass<Target>(load<Stored>(p + i * sizeof(Stored), swap));
    }
    return out;
}

// `count` numbers of the data element `data`, as the class type Target holds them. Text
// types stored in a numeric array count as unsigned integers of their size.
template <typename Target>
std::vector<double> convert(const Bytes& b, const Tag& data, std::size_t count) {
    switch (data.type) {
        case miINT8:
            return convertEach<Target, std::int8_t>(b, data.data, count);
        case miUINT8:
        case miUTF8:
            return convertEach<Target, std::uint8_t>(b, data.data, count);
        case miINT16:
            return convertEach<Target, std::int16_t>(b, data.data, count);
        case miUINT16:
        case miUTF16:
            return convertEach<Target, std::uint16_t>(b, data.data, count);
        case miINT32:
            return convertEach<Target, std::int32_t>(b, data.data, count);
        case miUINT32:
        case miUTF32:
            return convertEach<Target, std::uint32_t>(b, data.data, count);
        case miSINGLE:
            return convertEach<Target, float>(b, data.data, count);
        case miDOUBLE:
            return convertEach<Target, double>(b, data.data, count);
        case miINT64:
            return convertEach<Target, std::int64_t>(b, data.data, count);
        case miUINT64:
            return convertEach<Target, std::uint64_t>(b, data.data, count);
        default:
            damaged("its numbers are stored in an unknown type");
    }
}

struct NumericClass {
    ValueClass valueClass;
    std::vector<double> (*convert)(const Bytes&, const Tag&, std::size_t);
};

// The numeric classes, from mxDOUBLE to mxUINT64.
constexpr NumericClass numericClasses[] = {
    {ValueClass::Double, &convert<double>},      {ValueClass::Single, &convert<float>},
    {ValueClass::Int8, &convert<std::int8_t>},   {ValueClass::UInt8, &convert<std::uint8_t>},
    {ValueClass::Int16, &convert<std::int16_t>}, {ValueClass::UInt16, &convert<std::uint16_t>},
    {ValueClass::Int32, &convert<std::int32_t>}, {ValueClass::UInt32, &convert<std::uint32_t>},
    {ValueClass::Int64, &convert<std::int64_t>}, {ValueClass::UInt64, &convert<std::uint64_t>},
};

bool isNumeric(std::uint32_t arrayClass) {
    return arrayClass >= mxDOUBLE && arrayClass <= mxUINT64;
}

// ---------------------------------------------------------------------------------------
// Characters: 8-, 16- or 32-bit codes, UTF-8, or (rarely) other number types.

std::uint64_t charCode(const Bytes& b, std::uint32_t type, std::size_t at) {
    const bool swap = b.swapped();
    switch (type) {
        case miINT8:
        case miUINT8:
            return *b.at(at);
        case miINT16:
        case miUINT16:
        case miUTF16:
            return load<std::uint16_t>(b.at(at), swap);
        case miINT32:
        case miUINT32:
        case miUTF32:
            return load<std::uint32_t>(b.at(at), swap);
        case miINT64:
        case miUINT64:
            return load<std::uint64_t>(b.at(at), swap);
        default: {
            const double x =
                type == miSINGLE ? load<float>(b.at(at), swap) : load<double>(b.at(at), swap);
            return x >= 0.0 && x <= 65535.0 ? static_cast<std::uint64_t>(x) : 0xFFFD;
        }
    }
}

// One UTF-16 code unit per character; a code that does not fit in one becomes U+FFFD.
std::u16string charCodes(const Bytes& b, const Tag& data, std::size_t count) {
    if (count == 0) {
        return {};
    }
    if (data.type == miUTF8) {
        std::u16string codes = codesFromUtf8(std::string_view(
            reinterpret_cast<const char*>(b.at(data.data)), static_cast<std::size_t>(data.size)));
        codes.resize(count, u' ');
        return codes;
    }
    const std::size_t size = typeSize(data.type);
    std::u16string codes(count, u' ');
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t code = charCode(b, data.type, data.data + i * size);
        codes[i] = code <= 0xFFFF ? static_cast<char16_t>(code) : u'\uFFFD';
    }
    return codes;
}

// ---------------------------------------------------------------------------------------
// Arrays.

// The first three elements of every array: array flags, dimensions and name. The dimensions
// are checked when the header is read and listed only when a value is built from them.
struct ArrayHeader {
    std::uint32_t arrayClass = 0;
    bool complex = false;
    bool logical = false;
    Tag dims;
    std::size_t count = 0;  // elements: the product of the dimensions
    Tag name;
};

// The number of elements of the dimensions element `dims`, every dimension checked; a third
// and further dimension is charged to the budget.
std::size_t elementCount(const Bytes& b, const Tag& dims) {
    if (dims.type != miINT32 || dims.size % 4 != 0 || dims.size < 8) {
        damaged("an array has no valid dimensions");
    }
    std::uint64_t n = 1;
    for (std::size_t at = dims.data; at < dims.data + dims.size; at += 4) {
        const auto d = static_cast<std::int32_t>(b.word(at));
        if (d < 0) {
            damaged("an array has a negative dimension");
        }
        // No dimension can exceed the bytes there are: for an array with elements this holds
        // anyway, and an empty array (0 x 80 million) would make a list of its rows huge.
        // n is at most 2^32 - 1 here and d below 2^31, so their product fits in 64 bits.
        if (static_cast<std::size_t>(d) > b.size() ||
            n * static_cast<std::uint64_t>(d) > std::numeric_limits<std::uint32_t>::max()) {
            damaged("an array has impossibly large dimensions");
        }
        n *= static_cast<std::uint64_t>(d);
    }
    const std::size_t rank = static_cast<std::size_t>(dims.size / 4);
    if (rank > 2) {
        b.budget().charge(rank - 2, sizeof(std::size_t));
    }
    return static_cast<std::size_t>(n);
}

// The dimensions of an array whose header has been read (and so checked).
std::vector<std::size_t> dimensions(const Bytes& b, const ArrayHeader& h) {
    std::vector<std::size_t> out;
    out.reserve(static_cast<std::size_t>(h.dims.size / 4));
    for (std::size_t at = h.dims.data; at < h.dims.data + h.dims.size; at += 4) {
        out.push_back(static_cast<std::size_t>(static_cast<std::int32_t>(b.word(at))));
    }
    return out;
}

ArrayHeader arrayHeader(const Bytes& b, std::size_t start, std::size_t end) {
    const Tag flags = b.tag(start, end);
    if (flags.type != miUINT32 || flags.size != 8) {
        damaged("an array has no valid array flags");
    }
    const std::uint32_t flagWord = b.word(flags.data);
    ArrayHeader h;
    h.arrayClass = flagWord & 0xFF;
    h.complex = (flagWord & complexFlag) != 0;
    h.logical = (flagWord & logicalFlag) != 0;
    h.dims = b.tag(flags.next, end);
    h.count = elementCount(b, h.dims);
    h.name = b.tag(h.dims.next, end);
    if (h.name.type != miINT8) {
        damaged("an array has no valid name");
    }
    return h;
}

// How far the walk goes with an array. Every array is checked whole (each size and dimension
// against the bytes there are, the memory its value would take charged to the budget); a
// value is built only where `build` says so. Leaving out the values no one asks for saves
// nearly all the time and memory of reading a file of which one part is needed.
struct Walk {
    int depth = 0;
    bool build = true;
    // In a cell array being built: the cells to build, by (row, column), 0-based; nullptr
    // for all of them. The cells left out are checked and stand as unread values.
    const std::vector<CellSubscript>* cells = nullptr;

    Walk inner(bool buildIt) const { return {depth + 1, build && buildIt, nullptr}; }
};

// What the walk gives for an array: its value when the walk builds it, nothing when the array
// is only checked (so that checking a large file that is mostly left out makes no values).
using Built = std::optional<Value>;

Built notBuilt() {
    return std::nullopt;
}

Built readArray(const Bytes& b, std::size_t start, std::size_t end, const Walk& walk);

// Whether the cell at linear index `index` is asked for; `rows` is the number of rows of a
// cell table, 0 when the cell array has more than two dimensions (no cell is asked for).
bool cellWanted(const std::vector<CellSubscript>* cells, std::size_t rows, std::size_t index) {
    if (cells == nullptr) {
        return true;
    }
    if (rows == 0) {
        return false;
    }
    const CellSubscript at{index % rows, index / rows};
    return std::find(cells->begin(), cells->end(), at) != cells->end();
}

// The type and end of the element whose tag is at `offset` and which must end by `end`, as
// Bytes::tag reads them, or false where that would find it damaged.
bool plainTag(const Bytes& b, std::size_t offset, std::size_t end, std::uint32_t& type,
              std::uint64_t& size, std::size_t& next) {
    if (end < offset || end - offset < 8) {
        return false;
    }
    const std::uint32_t first = b.word(offset);
    if ((first >> 16) != 0) {
        size = first >> 16;
        type = first & 0xFFFF;
        next = offset + 8;
        return size <= 4;
    }
    size = b.word(offset + 4);
    if (size > end - offset - 8) {
        return false;
    }
    type = first;
    next = static_cast<std::size_t>(std::min<std::uint64_t>(offset + 8 + (size + 7) / 8 * 8, end));
    return true;
}

// The valving matrix holds thousands of small records, each a real two-dimensional numeric
// array: this checks one such array, whose content runs from `start` to `end`, as readArray
// does when it does not build it, and charges the budget as readArray would. Anything else,
// or anything that readArray would find damaged, gives false with nothing charged, and
// readArray then walks it and names what is wrong.
bool checkedPlainNumbers(const Bytes& b, std::size_t start, std::size_t end) {
    if (end < start || end - start < 40) {
        return false;
    }
    // Array flags: a full tag of type uint32 and 8 bytes, a numeric class, not complex.
    if (b.word(start) != miUINT32 || b.word(start + 4) != 8) {
        return false;
    }
    const std::uint32_t flagWord = b.word(start + 8);
    if (!isNumeric(flagWord & 0xFF) || (flagWord & complexFlag) != 0) {
        return false;
    }
    // Two dimensions in a full int32 tag, each within the bytes and their product within
    // 32 bits, as elementCount demands.
    if (b.word(start + 16) != miINT32 || b.word(start + 20) != 8) {
        return false;
    }
    std::uint64_t count = 1;
    for (const std::size_t at : {start + 24, start + 28}) {
        const auto d = static_cast<std::int32_t>(b.word(at));
        if (d < 0 || static_cast<std::size_t>(d) > b.size() ||
            count * static_cast<std::uint64_t>(d) > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        count *= static_cast<std::uint64_t>(d);
    }
    // The name, of type int8.
    std::uint32_t type = 0;
    std::uint64_t size = 0;
    std::size_t at = 0;
    if (!plainTag(b, start + 32, end, type, size, at) || type != miINT8) {
        return false;
    }
    // The real part: every element in a known type; an empty array may leave it out.
    if (count != 0 || at < end) {
        std::size_t next = 0;
        if (!plainTag(b, at, end, type, size, next)) {
            return false;
        }
        const std::size_t bytesEach = typeSize(type);
        if (bytesEach == 0 || (size >> std::countr_zero(bytesEach)) < count) {
            return false;
        }
    }
    b.budget().charge(count, sizeof(double));
    return true;
}

constexpr std::size_t prefetchAhead = 1024;

// The elements of a cell or struct: `count` arrays, one after the other from `at`, each cell
// of a table `rows` high. Nothing is kept when the walk does not build.
std::vector<Value> children(const Bytes& b, std::size_t at, std::size_t end, std::size_t count,
                            std::size_t rows, const Walk& walk) {
    if (count > (end - std::min(at, end)) / 8) {
        damaged("a cell or struct array declares more elements than it holds");
    }
    b.budget().charge(count, valueCost);
    std::vector<Value> out;
    out.reserve(walk.build ? count : 0);
    for (std::size_t i = 0; i < count; ++i) {
        // The elements lie one after the other: the walk asks for the bytes ahead before it
        // needs them, so that it does not wait for the memory at every element.
        if (end - at > prefetchAhead) {
            __builtin_prefetch(b.at(at + prefetchAhead));
        }
        const Tag child = b.tag(at, end);
        if (child.type != miMATRIX) {
            damaged("an element of a cell or struct array is not an array");
        }
        const Walk inner = walk.inner(cellWanted(walk.cells, rows, i));
        const std::size_t childEnd = child.data + static_cast<std::size_t>(child.size);
        const bool checked = !inner.build && child.size != 0 && inner.depth <= maxDepth &&
                             checkedPlainNumbers(b, child.data, childEnd);
        Built value = child.size == 0 || checked ? (inner.build ? Built(Value()) : notBuilt())
                                                 : readArray(b, child.data, childEnd, inner);
        if (walk.build) {
            out.push_back(inner.build ? std::move(*value) : ValueAccess::unread());
        }
        at = child.next;
    }
    return out;
}

// Struct (and object) arrays: field name length, field names, then the fields of each
// element in turn. `at` is where the field name length starts.
Built structArray(const Bytes& b, const ArrayHeader& h, std::size_t at, std::size_t end,
                  const Walk& walk) {
    const Tag length = b.tag(at, end);
    if (length.type != miINT32 || length.size != 4) {
        damaged("a struct array has no field name length");
    }
    const std::uint32_t nameLength = b.word(length.data);
    const Tag names = b.tag(length.next, end);
    if (names.type != miINT8 || (names.size > 0 && nameLength == 0) ||
        (nameLength > 0 && names.size % nameLength != 0)) {
        damaged("a struct array has damaged field names");
    }
    const std::uint64_t fields = nameLength == 0 ? 0 : names.size / nameLength;
    if (fields != 0 && h.count > std::numeric_limits<std::uint32_t>::max() / fields) {
        damaged("a struct array has impossibly many elements");
    }
    b.budget().charge(fields, sizeof(std::string) + nameLength);
    std::vector<std::string> fieldNames;
    for (std::uint64_t f = 0; walk.build && f < fields; ++f) {
        fieldNames.push_back(
            b.text(names.data + static_cast<std::size_t>(f) * nameLength, nameLength));
    }
    std::vector<Value> slots =
        children(b, names.next, end, h.count * static_cast<std::size_t>(fields), 0, walk);
    if (!walk.build) {
        return notBuilt();
    }
    return ValueAccess::structs(dimensions(b, h), std::move(fieldNames), std::move(slots));
}

// The data element at `at` holds `count` values of a known type.
Tag dataElement(const Bytes& b, std::size_t at, std::size_t end, std::size_t count) {
    const Tag data = b.tag(at, end);
    const std::size_t size = typeSize(data.type);
    if (size == 0) {
        damaged("an array's data are of an unknown type");
    }
    // size is 1, 2, 4 or 8: the count of values the data hold is a shift away.
    if ((data.size >> std::countr_zero(size)) < count) {
        damaged("an array holds fewer values than its dimensions say");
    }
    return data;
}

// The data elements of a numeric or char array: the real part, and the imaginary part of a
// complex array.
struct DataParts {
    std::array<Tag, 2> part;
    int count = 0;  // 0 for an empty array that leaves its data out
};

// Each part must hold every element. An empty array may leave its data out.
DataParts dataParts(const Bytes& b, const ArrayHeader& h, std::size_t end) {
    DataParts parts;
    std::size_t at = h.name.next;
    for (int i = 0; i < (h.complex ? 2 : 1); ++i) {
        if (h.count == 0 && at >= end) {
            break;
        }
        parts.part[static_cast<std::size_t>(i)] = dataElement(b, at, end, h.count);
        at = parts.part[static_cast<std::size_t>(i)].next;
        parts.count = i + 1;
    }
    return parts;
}

// A kind of value that is kept but not used ("complex double", "sparse"), when it is built.
Built otherKind(const Bytes& b, const ArrayHeader& h, const Walk& walk, const std::string& kind) {
    return walk.build ? ValueAccess::other(dimensions(b, h), kind) : notBuilt();
}

Built numericArray(const Bytes& b, const ArrayHeader& h, std::size_t end, const Walk& walk) {
    const DataParts parts = dataParts(b, h, end);
    const NumericClass& c = numericClasses[h.arrayClass - mxDOUBLE];
    if (h.complex) {
        return otherKind(b, h, walk, "complex " + className(c.valueClass));
    }
    b.budget().charge(h.count, sizeof(double));
    if (!walk.build) {
        return notBuilt();
    }
    std::vector<double> numbers =
        parts.count == 0 ? std::vector<double>() : c.convert(b, parts.part[0], h.count);
    return Value::numeric(h.logical ? ValueClass::Logical : c.valueClass, dimensions(b, h),
                          std::move(numbers));
}

Built charArray(const Bytes& b, const ArrayHeader& h, std::size_t end, const Walk& walk) {
    const DataParts parts = dataParts(b, h, end);
    if (h.complex) {
        return otherKind(b, h, walk, "complex char");
    }
    b.budget().charge(h.count, sizeof(char16_t));
    if (!walk.build) {
        return notBuilt();
    }
    return ValueAccess::chars(dimensions(b, h), parts.count == 0
                                                    ? std::u16string()
                                                    : charCodes(b, parts.part[0], h.count));
}

// Sparse arrays: row indices, column starts, the real values and, when complex, the imaginary
// values, each an element that lies whole inside the array. They are kept as "sparse" only.
Built sparseArray(const Bytes& b, const ArrayHeader& h, std::size_t end, const Walk& walk) {
    std::size_t at = h.name.next;
    for (int part = 0; part < (h.complex ? 4 : 3); ++part) {
        if (at >= end) {
            damaged("a sparse array is cut short");
        }
        const Tag t = b.tag(at, end);
        if (typeSize(t.type) == 0) {
            damaged("a sparse array's data are of an unknown type");
        }
        at = t.next;
    }
    return otherKind(b, h, walk, "sparse");
}

// A cell array; `walk.cells` chooses which of its cells are built.
Built cellArray(const Bytes& b, const ArrayHeader& h, std::size_t end, const Walk& walk) {
    const std::size_t rows =
        h.dims.size == 8 ? static_cast<std::size_t>(b.word(h.dims.data)) : std::size_t{0};
    std::vector<Value> cells = children(b, h.name.next, end, h.count, rows, walk);
    return walk.build ? ValueAccess::cells(dimensions(b, h), std::move(cells)) : notBuilt();
}

// The content of one array element, from its array flags to its end.
Built readArray(const Bytes& b, std::size_t start, std::size_t end, const Walk& walk) {
    if (walk.depth > maxDepth) {
        damaged("its cells or structs are nested too deeply");
    }
    const ArrayHeader h = arrayHeader(b, start, end);
    if (isNumeric(h.arrayClass)) {
        return numericArray(b, h, end, walk);
    }
    const Walk whole{walk.depth, walk.build, nullptr};  // a cell choice applies to cells only
    switch (h.arrayClass) {
        case mxCHAR:
            return charArray(b, h, end, walk);
        case mxCELL:
            return cellArray(b, h, end, walk);
        case mxSTRUCT:
            return structArray(b, h, h.name.next, end, whole);
        case mxOBJECT:  // a class name, then the object's fields as a struct
            structArray(b, h, b.tag(h.name.next, end).next, end, {walk.depth, false, nullptr});
            return otherKind(b, h, walk, "object");
        case mxSPARSE:
            return sparseArray(b, h, end, walk);
        case mxFUNCTION:
            return otherKind(b, h, walk, "function handle");
        case mxOPAQUE:
            return otherKind(b, h, walk, "opaque object");
        default:
            damaged("an array has an unknown class");
    }
}

// ---------------------------------------------------------------------------------------
// Compressed variables.

// A zlib stream read piece by piece.
class Inflater {
public:
    Inflater(const unsigned char* data, std::uint64_t size) {
        if (inflateInit(&z_) != Z_OK) {
            damaged("its compressed data cannot be unpacked");
        }
        z_.next_in = const_cast<unsigned char*>(data);
        z_.avail_in =
            static_cast<uInt>(std::min<std::uint64_t>(size, std::numeric_limits<uInt>::max()));
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater() { inflateEnd(&z_); }

    // Unpacks into `out` up to `size` bytes; fewer when the stream ends or is cut short.
    std::size_t fill(unsigned char* out, std::size_t size) {
        std::size_t filled = 0;
        while (filled < size && status_ == Z_OK) {
            const std::size_t want =
                std::min<std::size_t>(size - filled, std::numeric_limits<uInt>::max());
            z_.next_out = out + filled;
            z_.avail_out = static_cast<uInt>(want);
            status_ = inflate(&z_, Z_NO_FLUSH);
            filled += want - z_.avail_out;
        }
        if (status_ != Z_OK && status_ != Z_STREAM_END && status_ != Z_BUF_ERROR) {
            damaged("its compressed data are damaged");
        }
        return filled;
    }

    // Unpacks the rest of the stream, so that its check sum is tested; false when it holds
    // more than `limit` bytes.
    bool finish(std::uint64_t limit) {
        unsigned char scratch[16384];
        std::uint64_t total = 0;
        while (status_ == Z_OK && total <= limit) {
            total += fill(scratch, sizeof scratch);
        }
        return total <= limit;
    }

private:
    z_stream z_{};
    int status_ = Z_OK;
};

// The array element at the start of a compressed element, unpacked to its declared end. A
// stream that ends too early gives what it holds; the array walk then finds what is missing.
std::vector<unsigned char> unpack(const Bytes& file, std::size_t at, std::uint64_t size) {
    Inflater z(file.at(at), size);
    unsigned char head[8];
    const std::size_t got = z.fill(head, sizeof head);
    const std::uint32_t type = load<std::uint32_t>(head, file.swapped());
    if (got < sizeof head || type != miMATRIX) {
        z.finish(maxUnpacked);  // a damaged stream is named as such
        damaged("its compressed data hold no array");
    }
    const std::uint64_t declared = load<std::uint32_t>(head + 4, file.swapped());
    const std::string tooLarge =
        "it unpacks to more than " + std::to_string(maxUnpacked >> 20) + " MB";
    if (declared > maxUnpacked) {
        throw Damaged{tooLarge};
    }
    // The buffer grows with what the stream really holds, up to the declared size.
    const auto wanted = static_cast<std::size_t>(std::min(declared, size * maxPackingRatio));
    std::vector<unsigned char> out(head, head + sizeof head);
    std::size_t step = std::min<std::size_t>(wanted, 65536 + 8 * static_cast<std::size_t>(size));
    while (out.size() - 8 < wanted) {
        const std::size_t filled = out.size();
        out.resize(std::min(8 + wanted, filled + step));
        const std::size_t more = z.fill(out.data() + filled, out.size() - filled);
        if (more < out.size() - filled) {
            out.resize(filled + more);
            break;
        }
        step *= 2;
    }
    if (!z.finish(maxUnpacked - declared)) {
        throw Damaged{tooLarge};
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Variables.

struct VariableElement {
    std::size_t offset = 0;  // of the tag, from the start of the file
    std::uint64_t size = 0;  // bytes after the tag
    bool compressed = false;
};

// The name of the array whose content starts at `start`, as it can be shown in a message
// (printable, at most 63 characters), or "" when it cannot be read.
std::string shownName(const Bytes& b, std::size_t start, std::size_t end) {
    try {
        const Tag flags = b.tag(start, end);
        const Tag dims = b.tag(flags.next, end);
        const Tag name = b.tag(dims.next, end);
        std::string text = b.text(name.data, std::min<std::size_t>(name.size, 63));
        for (char& c : text) {
            c = (c >= ' ' && c <= '~') ? c : '?';  // a damaged name is shown, not echoed raw
        }
        return text;
    } catch (const Damaged&) {
        return {};
    }
}

// How a variable is walked: built whole when there is no selection, otherwise as the
// selection says (checked only, when it does not name the variable).
Walk variableWalk(const Selection* selection, const std::string& name) {
    if (selection == nullptr) {
        return {};
    }
    const Selection::Part* part = selection->find(name);
    if (part == nullptr) {
        return {0, false, nullptr};
    }
    return {0, true, part->wholeValue ? nullptr : &part->cells};
}

// One variable; `shown` is set to its name for messages as soon as that is known. A variable
// that `selection` does not ask for is checked and left out (nullopt).
std::optional<std::pair<std::string, Value>> readVariable(const Bytes& file,
                                                          const VariableElement& v,
                                                          const Selection* selection,
                                                          std::string& shown) {
    std::vector<unsigned char> unpacked;
    Bytes bytes = file;
    std::size_t start = v.offset + 8;
    std::size_t end = start + static_cast<std::size_t>(v.size);
    if (v.compressed) {
        unpacked = unpack(file, start, v.size);
        bytes = Bytes(unpacked.data(), unpacked.size(), file.bigEndian(), file.budget());
        const Tag array = bytes.tag(0, unpacked.size());
        start = array.data;
        end = array.data + static_cast<std::size_t>(array.size);
    }
    shown = shownName(bytes, start, end);
    bytes.budget().charge(valueCost);
    // The name decides what is built; a header too damaged to name the variable gives its
    // error here, as the walk below would.
    const Tag nameTag = arrayHeader(bytes, start, end).name;
    std::string name = bytes.text(nameTag.data, static_cast<std::size_t>(nameTag.size));
    const Walk walk = variableWalk(selection, name);
    Built value = readArray(bytes, start, end, walk);
    if (name.empty()) {
        damaged("it has no name");
    }
    bytes.budget().charge(sizeof(std::string) + name.size());
    if (!walk.build) {
        return std::nullopt;
    }
    return std::pair{std::move(name), std::move(*value)};
}

// Whether the file's numbers are big-endian; throws when the header is not a Level 5 header.
bool checkHeader(const fs::path& path, std::span<const unsigned char> bytes) {
    const std::string notMat = "The file " + quoted(path) + " is not a MAT-file: ";
    if (bytes.size() < headerSize) {
        throw Error(notMat + (bytes.empty() ? "it is empty." : "it is shorter than a header."));
    }
    const bool littleEndian = bytes[126] == 'I' && bytes[127] == 'M';
    const bool bigEndian = bytes[126] == 'M' && bytes[127] == 'I';
    if (!littleEndian && !bigEndian) {
        throw Error(notMat + "its header carries no MAT-file mark.");
    }
    const unsigned version =
        littleEndian ? bytes[124] | (bytes[125] << 8) : (bytes[124] << 8) | bytes[125];
    if (version == 0x0200) {
        throw Error("The MAT-file " + quoted(path) +
                    " is in the HDF5-based format 7.3, which cannot be read here; save it "
                    "in format 7 or 6.");
    }
    if (version != 0x0100) {
        throw Error(notMat + "its header gives an unknown version.");
    }
    return bigEndian;
}

// The top-level element at `at`, lying whole inside the file; `index` counts from 1.
VariableElement topLevel(const Bytes& file, std::size_t at, std::size_t index) {
    const std::uint32_t type = file.word(at);
    const std::uint64_t size = file.word(at + 4);
    const std::string which = "variable " + std::to_string(index);
    if (type != miMATRIX && type != miCOMPRESSED) {
        throw Damaged{which + " (at byte " + std::to_string(at) + ") is not an array"};
    }
    if (size > file.size() - at - 8) {
        throw Damaged{which + " needs bytes " + std::to_string(at) + " to " +
                      std::to_string(at + 8 + size) + " but the file ends at byte " +
                      std::to_string(file.size()) + " (it was cut short)"};
    }
    return {at, size, type == miCOMPRESSED};
}

// Where the element after `v` starts: plain elements are padded to 8 bytes.
std::size_t nextElement(const Bytes& file, const VariableElement& v) {
    std::uint64_t next = v.offset + 8 + v.size;
    if (!v.compressed) {
        next = (next + 7) / 8 * 8;
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(next, file.size()));
}

// " (\"name\")" after a variable's number, or nothing when its name could not be read.
std::string shownInQuotes(const std::string& shown) {
    return shown.empty() ? std::string() : " (\"" + shown + "\")";
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

}  // namespace

std::vector<std::pair<std::string, Value>> readVariables(const fs::path& path,
                                                         std::span<const unsigned char> bytes,
                                                         std::uint64_t valueBudget,
                                                         const Selection* selection) {
    Budget budget(valueBudget);
    const Bytes file(bytes.data(), bytes.size(), checkHeader(path, bytes), budget);
    const std::string damaged = "The MAT-file " + quoted(path) + " is damaged: ";
    std::vector<std::pair<std::string, Value>> variables;
    std::size_t at = headerSize;
    // Messages number the variables as the file holds them, read or only checked.
    for (std::size_t index = 1; file.size() - at >= 8; ++index) {
        VariableElement element;
        try {
            element = topLevel(file, at, index);
        } catch (const Damaged& d) {
            throw Error(damaged + d.reason + ".");
        }
        std::string shown;
        try {
            if (auto variable = readVariable(file, element, selection, shown)) {
                variables.push_back(std::move(*variable));
            }
        } catch (const Damaged& d) {
            throw Error(damaged + "variable " + std::to_string(index) + shownInQuotes(shown) +
                        ": " + d.reason + ".");
        } catch (const OverBudget&) {
            throw Error("The MAT-file " + quoted(path) + " is too large to read: variable " +
                        std::to_string(index) + shownInQuotes(shown) + " takes the values read " +
                        "from the file beyond " + megabytes(valueBudget) +
                        " of memory, far more than any data, layout or set-up file needs.");
        }
        at = nextElement(file, element);
    }
    return variables;
}

}  // namespace kav::mat::detail
