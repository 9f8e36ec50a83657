#include "platform/matfile_layout.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/error.h"

namespace kav::mat::detail {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t headerSize = 128;
constexpr int maxDepth = 64;
// The most bytes one compressed variable may unpack to: far beyond any data, layout or
// set-up file, small enough to hold in memory.
constexpr std::size_t maxUnpacked = std::size_t{256} << 20;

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
    mxUINT64 = 15,
};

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

// Why a file is damaged, without the file's name; turned into a kav::Error by the caller.
struct Damaged {
    std::string reason;
};

struct Tag {
    std::uint32_t type = 0;
    std::uint64_t size = 0;  // bytes of data
    std::size_t data = 0;    // where the data start
    std::size_t next = 0;    // where the next element starts
};

// A span of bytes with the file's byte order.
class Bytes {
  public:
    Bytes(const unsigned char* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), bigEndian_(bigEndian) {}

    std::size_t size() const { return size_; }

    std::uint32_t word(std::size_t at) const {
        std::uint32_t w = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            w |= static_cast<std::uint32_t>(data_[at + i]) << (bigEndian_ ? 8 * (3 - i) : 8 * i);
        }
        return w;
    }

    // The tag at `at`, whose element must end by `end`. Small elements pack up to four bytes
    // of data into the tag itself.
    Tag tag(std::size_t at, std::size_t end) const {
        if (end < at || end - at < 8) {
            throw Damaged{"an element is cut short"};
        }
        const std::uint32_t first = word(at);
        if ((first >> 16) != 0) {
            const std::uint64_t size = first >> 16;
            if (size > 4) {
                throw Damaged{"a small element claims more than four bytes"};
            }
            return {first & 0xFFFF, size, at + 4, at + 8};
        }
        const std::uint64_t size = word(at + 4);
        if (size > end - at - 8) {
            throw Damaged{"an element claims " + std::to_string(size) + " bytes where only " +
                          std::to_string(end - at - 8) + " are left"};
        }
        const std::uint64_t padded = (size + 7) / 8 * 8;
        const std::size_t next =
            static_cast<std::size_t>(std::min<std::uint64_t>(at + 8 + padded, end));
        return {first, size, at + 8, next};
    }

    const unsigned char* data() const { return data_; }
    bool bigEndian() const { return bigEndian_; }

  private:
    const unsigned char* data_;
    std::size_t size_;
    bool bigEndian_;
};

std::uint64_t elementCount(const Bytes& b, const Tag& dims) {
    if (dims.type != miINT32 || dims.size % 4 != 0 || dims.size < 8) {
        throw Damaged{"an array has no valid dimensions"};
    }
    std::uint64_t n = 1;
    for (std::size_t at = dims.data; at < dims.data + dims.size; at += 4) {
        const auto d = static_cast<std::int32_t>(b.word(at));
        if (d < 0) {
            throw Damaged{"an array has a negative dimension"};
        }
        if (d != 0 && n > std::numeric_limits<std::uint32_t>::max() / static_cast<unsigned>(d)) {
            throw Damaged{"an array has impossibly large dimensions"};
        }
        n *= static_cast<std::uint64_t>(d);
    }
    return n;
}

void checkArray(const Bytes& b, std::size_t start, std::size_t end, int depth);

// The elements of a cell or struct: `count` arrays, one after the other.
std::size_t checkChildren(const Bytes& b, std::size_t at, std::size_t end, std::uint64_t count,
                          int depth) {
    if (count > (end - std::min(at, end)) / 8) {
        throw Damaged{"a cell or struct array declares more elements than it holds"};
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const Tag child = b.tag(at, end);
        if (child.type != miMATRIX) {
            throw Damaged{"an element of a cell or struct array is not an array"};
        }
        if (child.size > 0) {
            checkArray(b, child.data, child.data + child.size, depth + 1);
        }
        at = child.next;
    }
    return at;
}

// Struct (and object) arrays: field name length, field names, then the fields.
void checkStruct(const Bytes& b, Tag t, std::size_t end, std::uint64_t count, bool object,
                 int depth) {
    if (object) {
        t = b.tag(t.next, end);  // the class name
    }
    const Tag length = b.tag(t.next, end);
    if (length.type != miINT32 || length.size != 4) {
        throw Damaged{"a struct array has no field name length"};
    }
    const std::uint32_t nameLength = b.word(length.data);
    const Tag names = b.tag(length.next, end);
    if (names.type != miINT8 || (names.size > 0 && nameLength == 0) ||
        (nameLength > 0 && names.size % nameLength != 0)) {
        throw Damaged{"a struct array has damaged field names"};
    }
    const std::uint64_t fields = nameLength == 0 ? 0 : names.size / nameLength;
    if (fields != 0 && count > std::numeric_limits<std::uint32_t>::max() / fields) {
        throw Damaged{"a struct array has impossibly many elements"};
    }
    checkChildren(b, names.next, end, count * fields, depth);
}

// Numeric and char arrays: the real part (and an imaginary part) must hold every element.
void checkData(const Bytes& b, const Tag& name, std::size_t end, std::uint64_t count,
               bool complex) {
    std::size_t at = name.next;
    for (int part = 0; part < (complex ? 2 : 1); ++part) {
        if (count == 0 && at >= end) {
            return;
        }
        const Tag data = b.tag(at, end);
        const std::size_t size = typeSize(data.type);
        if (size == 0) {
            throw Damaged{"an array's data are of an unknown type"};
        }
        if (data.size / size < count) {
            throw Damaged{"an array holds fewer values than its dimensions say"};
        }
        at = data.next;
    }
}

// Sparse arrays: row indices, column starts, the real values and, when complex, the imaginary
// values, each an element that lies whole inside the array. matio sizes its buffers by these
// elements' declared sizes, so a damaged size must not reach it.
void checkSparse(const Bytes& b, const Tag& name, std::size_t end, bool complex) {
    std::size_t at = name.next;
    for (int part = 0; part < (complex ? 4 : 3); ++part) {
        if (at >= end) {
            throw Damaged{"a sparse array is cut short"};
        }
        const Tag t = b.tag(at, end);
        if (typeSize(t.type) == 0) {
            throw Damaged{"a sparse array's data are of an unknown type"};
        }
        at = t.next;
    }
}

// The content of one array element, from its array flags to its end.
void checkArray(const Bytes& b, std::size_t start, std::size_t end, int depth) {
    if (depth > maxDepth) {
        throw Damaged{"its cells or structs are nested too deeply"};
    }
    const Tag flags = b.tag(start, end);
    if (flags.type != miUINT32 || flags.size != 8) {
        throw Damaged{"an array has no valid array flags"};
    }
    const std::uint32_t flagWord = b.word(flags.data);
    const std::uint32_t arrayClass = flagWord & 0xFF;
    const bool complex = (flagWord & 0x0800) != 0;
    const Tag dims = b.tag(flags.next, end);
    const std::uint64_t count = elementCount(b, dims);
    const Tag name = b.tag(dims.next, end);
    if (name.type != miINT8) {
        throw Damaged{"an array has no valid name"};
    }
    if (arrayClass == mxCELL) {
        checkChildren(b, name.next, end, count, depth);
    } else if (arrayClass == mxSTRUCT || arrayClass == mxOBJECT) {
        checkStruct(b, name, end, count, arrayClass == mxOBJECT, depth);
    } else if (arrayClass == mxCHAR || (arrayClass >= mxDOUBLE && arrayClass <= mxUINT64)) {
        checkData(b, name, end, count, complex);
    } else if (arrayClass == mxSPARSE) {
        checkSparse(b, name, end, complex);
    } else if (arrayClass != 16 && arrayClass != 17) {
        throw Damaged{"an array has an unknown class"};
    }
}

// A compressed variable unpacked, at most maxUnpacked bytes. A stream that ends without its
// end mark gives what it holds; the array check then finds what is missing.
std::vector<unsigned char> unpack(const unsigned char* data, std::uint64_t size) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        throw Damaged{"its compressed data cannot be unpacked"};
    }
    z.next_in = const_cast<unsigned char*>(data);
    z.avail_in = static_cast<uInt>(std::min<std::uint64_t>(size, std::numeric_limits<uInt>::max()));
    std::vector<unsigned char> out;
    unsigned char chunk[65536];
    int status = Z_OK;
    while (status == Z_OK && out.size() <= maxUnpacked) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    }
    inflateEnd(&z);
    if (out.size() > maxUnpacked) {
        throw Damaged{"it unpacks to more than " + std::to_string(maxUnpacked >> 20) + " MB"};
    }
    if (status != Z_STREAM_END && status != Z_BUF_ERROR) {
        throw Damaged{"its compressed data are damaged"};
    }
    return out;
}

// The name of the array whose content starts at `start`, or "" when it cannot be read.
std::string arrayName(const Bytes& b, std::size_t start, std::size_t end) {
    try {
        const Tag flags = b.tag(start, end);
        const Tag dims = b.tag(flags.next, end);
        const Tag name = b.tag(dims.next, end);
        std::string text(reinterpret_cast<const char*>(b.data() + name.data),
                         static_cast<std::size_t>(std::min<std::uint64_t>(name.size, 63)));
        text.erase(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        for (char& c : text) {
            c = (c >= ' ' && c <= '~') ? c : '?';  // a damaged name is shown, not echoed raw
        }
        return text;
    } catch (const Damaged&) {
        return {};
    }
}

// Checks one variable; `name` is set to its name as soon as that is known.
void checkVariable(const Bytes& file, const VariableElement& v, std::string& name) {
    if (!v.compressed) {
        const std::size_t end = v.offset + 8 + v.size;
        name = arrayName(file, v.offset + 8, end);
        checkArray(file, v.offset + 8, end, 0);
        if (name.empty()) {
            throw Damaged{"it has no name"};
        }
        return;
    }
    const std::vector<unsigned char> unpacked = unpack(file.data() + v.offset + 8, v.size);
    const Bytes inner(unpacked.data(), unpacked.size(), file.bigEndian());
    const Tag array = inner.tag(0, unpacked.size());
    if (array.type != miMATRIX) {
        throw Damaged{"its compressed data hold no array"};
    }
    name = arrayName(inner, array.data, array.data + array.size);
    checkArray(inner, array.data, array.data + array.size, 0);
    if (name.empty()) {
        throw Damaged{"it has no name"};
    }
}

// Whether the file's numbers are big-endian; throws when the header is not a Level 5 header.
bool checkHeader(const fs::path& path, const std::vector<unsigned char>& bytes) {
    const std::string notMat = "The file \"" + path.string() + "\" is not a MAT-file: ";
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
        throw Error("The MAT-file \"" + path.string() +
                    "\" is in the HDF5-based format 7.3, which cannot be read here; save it "
                    "in format 7 or 6.");
    }
    if (version != 0x0100) {
        throw Error(notMat + "its header gives an unknown version.");
    }
    return bigEndian;
}

// The top-level elements, each lying whole inside the file.
std::vector<VariableElement> topLevel(const Bytes& file) {
    std::vector<VariableElement> found;
    std::size_t at = headerSize;
    while (file.size() - at >= 8) {
        const std::uint32_t type = file.word(at);
        const std::uint64_t size = file.word(at + 4);
        const std::string which = "variable " + std::to_string(found.size() + 1);
        if (type != miMATRIX && type != miCOMPRESSED) {
            throw Damaged{which + " (at byte " + std::to_string(at) + ") is not an array"};
        }
        if (size > file.size() - at - 8) {
            throw Damaged{which + " needs bytes " + std::to_string(at) + " to " +
                          std::to_string(at + 8 + size) + " but the file ends at byte " +
                          std::to_string(file.size()) + " (it was cut short)"};
        }
        found.push_back({at, size, type == miCOMPRESSED});
        std::uint64_t next = at + 8 + size;
        if (type == miMATRIX) {
            next = (next + 7) / 8 * 8;  // plain elements are padded to 8 bytes
        }
        at = static_cast<std::size_t>(std::min<std::uint64_t>(next, file.size()));
    }
    return found;
}

}  // namespace

std::vector<VariableElement> checkLayout(const fs::path& path,
                                         const std::vector<unsigned char>& bytes) {
    const Bytes file(bytes.data(), bytes.size(), checkHeader(path, bytes));
    const std::string damaged = "The MAT-file \"" + path.string() + "\" is damaged: ";
    std::vector<VariableElement> variables;
    try {
        variables = topLevel(file);
    } catch (const Damaged& d) {
        throw Error(damaged + d.reason + ".");
    }
    for (std::size_t i = 0; i < variables.size(); ++i) {
        std::string name;
        try {
            checkVariable(file, variables[i], name);
        } catch (const Damaged& d) {
            throw Error(damaged + "variable " + std::to_string(i + 1) +
                        (name.empty() ? "" : " (\"" + name + "\")") + ": " + d.reason + ".");
        }
    }
    return variables;
}

}  // namespace kav::mat::detail
