/*
 * Turns the variables of two kinds of MAT-file into vectors of numbers and looks them up by
 * indices counted from 1. Both load functions go through loadVariables, which hands each named
 * variable to a callback that builds a ValvingTable, whose cells are RecordVectors, or a
 * RecordVectors directly. Shapes are checked while loading, so the later lookups check only their
 * indices. The variable's name is kept with the data because the error texts take their wording
 * from it.
 */
#include "core/valving_data.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"

namespace kav {

namespace {

// What a variable of the data files holds, from its name: "compvel{3,2}" holds compression
// velocities, "bleedforce" bleed forces.
struct Meaning {
    std::string side;      // "compression", "rebound", "bleed" or ""
    std::string quantity;  // "velocities", "forces" or ""
};

Meaning meaningOf(std::string_view what) {
    // Cuts at the first bracket so that the ending can be tested: "compvel{3,2}(1).data" becomes
    // "compvel", which gives compression and velocities. Without a bracket the whole name is kept.
    const std::string_view base = what.substr(0, what.find_first_of("{("));
    Meaning m;
    if (base.starts_with("comp")) {
        m.side = "compression";
    } else if (base.starts_with("reb")) {
        m.side = "rebound";
    } else if (base.starts_with("bleed")) {
        m.side = "bleed";
    }
    if (base.ends_with("vel")) {
        m.quantity = "velocities";
    } else if (base.ends_with("force")) {
        m.quantity = "forces";
    }
    return m;
}

// "The compression velocities compvel{3,2}", or just the name when it says nothing more.
std::string describe(std::string_view what) {
    const Meaning m = meaningOf(what);
    if (m.side.empty() || m.quantity.empty()) {
        return std::string(what);
    }
    return "The " + m.side + " " + m.quantity + " " + std::string(what);
}

// The valid indices in words: 3 and "valve" give "valves 1 to 3", and 0 gives "no valves".
std::string range(std::size_t count, const char* noun) {
    if (count == 0) {
        return std::string("no ") + noun + "s";
    }
    return std::string(noun) + "s 1 to " + std::to_string(count);
}

Vector vectorOf(const mat::Value& data, const std::string& where) {
    if (!data.isVector()) {
        throw Error(describe(where) + " should be a vector of numbers, but it is a " +
                    data.summary() + ".");
    }
    return data.numbers();
}

}  // namespace

RecordVectors RecordVectors::fromMat(const mat::Value& value, const std::string& what) {
    if (!value.isStruct() || !value.hasField("data")) {
        throw Error(describe(what) + " should be a record array with the field data, but it is a " +
                    value.summary() + (value.isStruct() ? " without that field." : "."));
    }
    // At most one dimension may exceed 1, so that a single running index numbers the records of a
    // row and of a column alike. An empty array passes and gives no records.
    if (value.dims().size() != 2 || (value.rows() > 1 && value.cols() > 1)) {
        throw Error(describe(what) + " should be a 1xN or Nx1 record array, but it is a " +
                    value.summary() + ".");
    }
    RecordVectors r;
    r.what_ = what;
    // The index runs from 0 but the name in messages counts from 1: i = 0 in "compvel{3,2}" is
    // reported as "compvel{3,2}(1).data".
    for (std::size_t i = 0; i < value.numel(); ++i) {
        const std::string where = what + "(" + std::to_string(i + 1) + ").data";
        r.records_.push_back(vectorOf(value.field("data", i), where));
    }
    return r;
}

// The reference points into this object's own records, so it must not outlive the object.
const Vector& RecordVectors::data(int position) const {
    if (position >= 1 && static_cast<std::size_t>(position) <= records_.size()) {
        return records_[static_cast<std::size_t>(position) - 1];
    }
    const Meaning m = meaningOf(what_);
    const std::string index = std::to_string(position);
    const std::string held = " (" + what_ + " has " + range(records_.size(), "record") + ").";
    // Bleed has to be tested before the general case below, which takes every side that is not
    // empty and would call the index a high-speed one.
    if (m.side == "bleed") {
        throw Error("The bleed data hold no low-speed position index " + index + held);
    }
    if (!m.side.empty()) {
        throw Error("The valving matrix holds no " + m.side + " high-speed position index " +
                    index + held);
    }
    throw Error(what_ + " holds no record " + index + held);
}

ValvingTable ValvingTable::fromMat(const mat::Value& value, const std::string& name) {
    if (!value.isCell() || value.dims().size() != 2) {
        throw Error(describe(name) + " should be a cell table {valve, spring}, but it is a " +
                    value.summary() + ".");
    }
    ValvingTable t;
    t.name_ = name;
    t.valves_ = value.rows();
    t.springs_ = value.cols();
    // The valve runs fastest, so each push_back lands at the very index that the cell was read
    // from. With 4 valves, valve 3 and spring 2 give 2 + 1 * 4 = 6. cell() uses the same formula,
    // so the order of these loops and that formula must change together.
    for (std::size_t spring = 1; spring <= t.springs_; ++spring) {
        for (std::size_t valve = 1; valve <= t.valves_; ++valve) {
            const std::string what =
                name + "{" + std::to_string(valve) + "," + std::to_string(spring) + "}";
            const std::size_t index = (valve - 1) + (spring - 1) * t.valves_;
            t.cells_.push_back(RecordVectors::fromMat(value.cell(index), what));
        }
    }
    return t;
}

const RecordVectors& ValvingTable::cell(int valve, int spring) const {
    const std::string side = meaningOf(name_).side;
    const std::string prefix = "The valving matrix holds no " + (side.empty() ? "" : side + " ");
    // Valve and spring are checked one by one, since a check of the combined index would miss
    // errors: with 4 valves and several springs, valve 5 of spring 1 gives index 4, which is valve
    // 1 of spring 2.
    if (valve < 1 || static_cast<std::size_t>(valve) > valves_) {
        throw Error(prefix + "valve " + std::to_string(valve) + ": " + name_ + " has " +
                    range(valves_, "valve") + ".");
    }
    if (spring < 1 || static_cast<std::size_t>(spring) > springs_) {
        throw Error(prefix + "spring " + std::to_string(spring) + ": " + name_ + " has " +
                    range(springs_, "spring") + ".");
    }
    const auto v = static_cast<std::size_t>(valve);
    const auto s = static_cast<std::size_t>(spring);
    return cells_[(v - 1) + (s - 1) * valves_];
}

namespace {

// Reads the file and hands each named variable to `take`; an error about a variable is
// reported together with the file it came from.
template <typename Take>
void loadVariables(const std::filesystem::path& file, const char* kind,
                   std::initializer_list<const char*> names, Take take) {
    // Reading the file and fetching a variable stay outside the try, so their errors pass on
    // unchanged; only an Error from `take` gets the file's name put in front.
    const mat::File f = mat::File::read(file);
    for (const char* name : names) {
        const mat::Value& value = f.get(name);
        try {
            take(name, value);
        } catch (const Error& e) {
            throw Error("The " + std::string(kind) + " file \"" + file.string() +
                        "\" cannot be used. " + e.what());
        }
    }
}

}  // namespace

ValvingMatrix ValvingMatrix::load(const std::filesystem::path& file) {
    ValvingMatrix m;
    // A variable that fails ends the loading with an exception, so a matrix that is returned has
    // had all four tables filled.
    loadVariables(file, "valving matrix", {"compvel", "compforce", "rebvel", "rebforce"},
                  [&](const std::string& name, const mat::Value& value) {
                      // The table is built before its member is chosen by name. The last choice,
                      // rebforce, takes any name not tested for, so a variable added to the list
                      // needs a branch of its own.
                      ValvingTable t = ValvingTable::fromMat(value, name);
                      (name == "compvel"     ? m.compvel
                       : name == "compforce" ? m.compforce
                       : name == "rebvel"    ? m.rebvel
                                             : m.rebforce) = std::move(t);
                  });
    return m;
}

BleedData BleedData::load(const std::filesystem::path& file) {
    BleedData b;
    // Bleed variables are record arrays themselves, with no table of valves and springs around
    // them. Here too the last choice, bleedforce, takes every name but "bleedvel".
    loadVariables(file, "bleed data", {"bleedvel", "bleedforce"},
                  [&](const std::string& name, const mat::Value& value) {
                      (name == "bleedvel" ? b.bleedvel : b.bleedforce) =
                          RecordVectors::fromMat(value, name);
                  });
    return b;
}

}  // namespace kav
