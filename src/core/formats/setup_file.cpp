/*
 * Turns a MAT-file into a LoadedSetup, or into one error that lists what is wrong with it. The
 * checking helpers append a line to a shared Problems list and return nothing instead of throwing,
 * so one bad variable does not hide the next. `read` runs them in a fixed order (positions, texts,
 * ShockData) and throws afterwards if the list has grown. Both readSetupFile overloads pass
 * through it and differ only in handing over a fallback or null. An empty result can mean absent
 * or malformed; later steps tell these apart by asking `file.has` again.
 */
#include "core/formats/setup_file.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "core/message_text.h"
#include "core/text/shown_text.h"

namespace kav {

namespace {

using Problems = std::vector<std::string>;

// Shortest text that reads back to the number: 2.5, 45, 1e+300, nan.
std::string numberText(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and "?" is
    // only a guard. to_chars writes no terminating NUL, hence the string built from two pointers.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// What a value is, for messages: "the text 'three'", "the number 1", "a 1x2 double".
std::string described(const mat::Value& v) {
    if (v.isChar() && v.rows() == 1 && v.dims().size() == 2) {
        return "the text '" + shownText(v.text()) + "'";
    }
    // A logical scalar is left to the summary: "is the number 1, not a single number" would
    // contradict itself in the message of `position`.
    if (v.isNumeric() && v.valueClass() != mat::ValueClass::Logical && v.numel() == 1) {
        return "the number " + numberText(v.numbers()[0]);
    }
    return "a " + v.summary();
}

std::string positionMeaning(const SetupPopupControl& row) {
    return std::string(row.fileVariable) + " (the position in \"" + row.tag + "\")";
}

std::string textMeaning(const SetupFieldControl& row) {
    return std::string(row.fileVariable) + " (the text of \"" + row.tag + "\")";
}

// One popup position: a single number of a numeric class, whole, from 1 to `items`.
std::optional<int> position(const mat::File& file, const SetupPopupControl& row, std::size_t items,
                            Problems& problems) {
    const std::string what = positionMeaning(row);
    const char* name = row.fileVariable;
    const std::string popup = row.tag;
    // Absence is reported here only for a mandatory variable. For the others the empty result goes
    // back silently, and readPositions decides between the fallback and `lacking`.
    if (!file.has(name)) {
        if (!row.mayBeMissing) {
            problems.push_back(what + " is missing");
        }
        return std::nullopt;
    }
    const mat::Value& v = file.get(name);
    if (!v.isNumeric() || v.valueClass() == mat::ValueClass::Logical || v.numel() != 1) {
        problems.push_back(what + " is " + described(v) + ", not a single number");
        return std::nullopt;
    }
    const double x = v.numbers()[0];
    // Infinity equals its own floor and would pass the second test alone, so isfinite is needed.
    // 2.5 fails because its floor is 2.
    if (!std::isfinite(x) || x != std::floor(x)) {
        problems.push_back(what + " is " + numberText(x) + ", not a whole number");
        return std::nullopt;
    }
    // Compared as doubles before the cast, because converting a double outside int's range, such
    // as 1e300, is undefined. With 4 items, 1 to 4 pass and 5 is refused; with no items every
    // position is refused.
    if (x < 1 || x > static_cast<double>(items)) {
        problems.push_back(what + " is " + numberText(x) + ", but \"" + popup + "\" has " +
                           std::to_string(items) + (items == 1 ? " item" : " items"));
        return std::nullopt;
    }
    return static_cast<int>(x);
}

// One typed text: a char row; an empty char array is the empty text.
std::optional<std::string> text(const mat::File& file, const SetupFieldControl& row,
                                Problems& problems) {
    const std::string what = textMeaning(row);
    const char* name = row.fileVariable;
    if (!file.has(name)) {
        if (!row.mayBeMissing) {
            problems.push_back(what + " is missing");
        }
        return std::nullopt;
    }
    const mat::Value& v = file.get(name);
    // Must precede the shape test: a 0x0 char array has no row and would be refused there,
    // although it stands for the empty text.
    if (v.isChar() && v.isEmpty()) {
        return std::string();
    }
    if (!v.isChar() || v.rows() != 1 || v.dims().size() != 2) {
        problems.push_back(what + " is " + described(v) + ", not one line of text");
        return std::nullopt;
    }
    // A line break, ESC or NUL cannot be typed into a field, and would break the label lines
    // of the curve and the export block.
    std::string typed = v.text();
    if (const auto at = controlCharacterAt(typed)) {
        problems.push_back(what + " is '" + shownText(typed) + "', whose character " +
                           std::to_string(*at) + " is a control character, which cannot be typed");
        return std::nullopt;
    }
    return typed;
}

}  // namespace

namespace {

// The field `field` of `v`, which must be a single struct; `path` names `v` in messages.
const mat::Value* member(const mat::Value& v, const std::string& path, const std::string& field,
                         Problems& problems) {
    // Tested before the field is looked up, and a struct array is refused too, since it would hold
    // one such field per element. The pointer returned refers to the field itself, not to a copy,
    // so the file must outlive it.
    if (!v.isStruct() || v.numel() != 1) {
        problems.push_back(path + " is " + described(v) + ", not a single struct");
        return nullptr;
    }
    if (!v.hasField(field)) {
        problems.push_back(path + "." + field + " is missing");
        return nullptr;
    }
    return &v.field(field);
}

// `ShockData.Speed_1.<quantity>.Data`: a vector of numbers.
std::optional<Vector> shockVector(const mat::Value& speed, const std::string& quantity,
                                  Problems& problems) {
    const std::string path = "ShockData.Speed_1." + quantity;
    const mat::Value* q = member(speed, "ShockData.Speed_1", quantity, problems);
    // A null `q` has already been reported by `member`, so the chain stops here without adding a
    // second line for the same fault.
    const mat::Value* data = q != nullptr ? member(*q, path, "Data", problems) : nullptr;
    if (data == nullptr) {
        return std::nullopt;
    }
    if (!data->isNumeric() || data->valueClass() == mat::ValueClass::Logical || !data->isVector()) {
        problems.push_back(path + ".Data is " + described(*data) + ", not a vector of numbers");
        return std::nullopt;
    }
    return data->numbers();
}

std::optional<ShockData> shockData(const mat::File& file, Problems& problems) {
    // An absent run is no problem. A malformed one also comes back empty but leaves a line in
    // `problems`, so in a result that `read` returns, an empty run means the file had none.
    if (!file.has("ShockData")) {
        return std::nullopt;
    }
    const mat::Value* speed = member(file.get("ShockData"), "ShockData", "Speed_1", problems);
    if (speed == nullptr) {
        return std::nullopt;
    }
    // Both vectors are read before either is tested, so that faults in the two are listed
    // together.
    std::optional<Vector> velocity = shockVector(*speed, "Velocity", problems);
    std::optional<Vector> force = shockVector(*speed, "Force", problems);
    if (!velocity || !force) {
        return std::nullopt;
    }
    if (velocity->size() != force->size()) {
        problems.push_back(
            "ShockData.Speed_1.Velocity.Data has " + std::to_string(velocity->size()) +
            " values but ShockData.Speed_1.Force.Data has " + std::to_string(force->size()));
        return std::nullopt;
    }
    return ShockData{std::move(*velocity), std::move(*force)};
}

mat::File readMatFile(const std::filesystem::path& path) {
    // Nothing can be checked in a file that does not open, so this throws at once, in the same
    // heading-and-dash form that `read` gives its list.
    try {
        return mat::File::read(path);
    } catch (const Error& e) {
        throw Error("The damper set-up file " + shownPath(path) + " cannot be loaded:\n- " +
                    e.what());
    }
}

// A variable the file lacks takes the earlier value; without one it is a problem.
template <class T>
void fallBack(const mat::File& file, const std::string& what, const char* name,
              std::optional<T>& value, const std::optional<T>& earlier, Problems& problems) {
    if (value || file.has(name)) {
        return;  // read from the file, or already listed as malformed
    }
    if (earlier) {
        // With the value filled in, the caller stores it like one read from the file and does not
        // add the name to `lacking`.
        value = earlier;
        return;
    }
    problems.push_back(what + " is missing, and there is no earlier value to use: no set-up " +
                       "has been plotted, saved or loaded yet");
}

// The eight positions, in the file's order; a lacking one that may be missing takes the
// fallback when there is one.
void readPositions(const mat::File& file, const PopupItemCounts& counts,
                   const SetupFallback* fallback, LoadedSetup& s, Problems& p) {
    std::vector<std::optional<int>> read;
    // One entry is pushed per popup, empty or not, so that read[i], counts[i] and setupPopups[i]
    // stay in step. The file's own faults in the positions are thus listed before a missing
    // earlier value.
    for (std::size_t i = 0; i < setupPopups.size(); ++i) {
        const SetupPopupControl& row = setupPopups[i];
        read.push_back(position(file, row, counts[i], p));
    }
    for (std::size_t i = 0; i < setupPopups.size(); ++i) {
        const SetupPopupControl& row = setupPopups[i];
        // Relies on `cbleedvalue` being the only popup variable that may be missing: another row
        // marked so would be given the same earlier position.
        if (row.mayBeMissing && fallback != nullptr) {
            fallBack(file, positionMeaning(row), row.fileVariable, read[i], fallback->cbleedvalue,
                     p);
        }
        if (read[i]) {
            (s.setup.*row.choice).position = *read[i];
        } else if (!file.has(row.fileVariable)) {
            // A mandatory variable gets here too, but it has left a line in `p`, so `read` throws
            // and the caller never sees that entry. A malformed variable is present in the file
            // and is not listed.
            s.lacking.push_back(row.fileVariable);
        }
    }
}

// The four texts, in the file's order, with the fallback as for the positions.
void readTexts(const mat::File& file, const SetupFallback* fallback, LoadedSetup& s, Problems& p) {
    for (const SetupFieldControl& row : setupFields) {
        std::optional<std::string> read = text(file, row, p);
        if (row.mayBeMissing && fallback != nullptr) {
            // `mrstr` serves every field row that may be missing, so a second such row would need
            // an earlier value of its own.
            fallBack(file, textMeaning(row), row.fileVariable, read, fallback->mrstr, p);
        }
        if (read) {
            s.setup.*row.text = std::move(*read);
        } else if (!file.has(row.fileVariable)) {
            s.lacking.push_back(row.fileVariable);
        }
    }
}

LoadedSetup read(const std::filesystem::path& path, const PopupItemCounts& counts,
                 const SetupFallback* fallback) {
    const mat::File file = readMatFile(path);
    Problems p;
    LoadedSetup s;
    readPositions(file, counts, fallback, s, p);
    readTexts(file, fallback, s, p);
    s.shockData = shockData(file, p);
    // Tested only after the three readers have run; `s` may be partly filled until then and is
    // dropped by the throw.
    if (!p.empty()) {
        std::string message = "The damper set-up file " + shownPath(path) + " cannot be loaded:";
        for (const std::string& problem : p) {
            message += "\n- " + problem;
        }
        throw Error(message);
    }
    return s;
}

}  // namespace

LoadedSetup readSetupFile(const std::filesystem::path& path, const PopupItemCounts& counts) {
    // Without a fallback, an absent optional variable is no error: its name ends up in `lacking`.
    return read(path, counts, nullptr);
}

LoadedSetup readSetupFile(const std::filesystem::path& path, const PopupItemCounts& counts,
                          const SetupFallback& fallback) {
    return read(path, counts, &fallback);
}

// False also for a name that is no set-up variable at all, so it does not prove that the file
// holds one.
bool LoadedSetup::lacks(std::string_view fileVariable) const {
    for (const std::string& name : lacking) {
        if (name == fileVariable) {
            return true;
        }
    }
    return false;
}

std::filesystem::path withMatExtension(const std::filesystem::path& typed) {
    // A path ending in a separator has no file name, and adding to it would turn "dir/" into
    // "dir/.mat". A lone trailing dot counts as an extension, so "setup." is kept.
    if (typed.has_extension() || !typed.has_filename()) {
        return typed;
    }
    std::filesystem::path out = typed;
    out += ".mat";
    return out;
}

}  // namespace kav
