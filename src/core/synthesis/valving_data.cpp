/*
 * Turns lookups by 1-based valve, spring and record position into the stored vectors, and failed
 * lookups into errors worded from the variable's own name. A table lookup first picks a cell, then
 * that cell checks its own state before handing out a record by reference. Narrowing with keepOnly
 * empties records in place without changing any count, so later range messages read the same.
 * References obtained earlier to a record that is then let go refer to an emptied vector.
 */
#include "core/synthesis/valving_data.h"

#include <algorithm>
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
    // The index part is cut off first, since the ending decides the quantity: "compvel{3,2}"
    // becomes "compvel", which ends with "vel". Without a bracket the whole name is kept.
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

std::string range(std::size_t count, const char* noun) {
    if (count == 0) {
        return std::string("no ") + noun + "s";
    }
    return std::string(noun) + "s 1 to " + std::to_string(count);
}

}  // namespace

std::string describeDataVariable(std::string_view what) {
    const Meaning m = meaningOf(what);
    if (m.side.empty() || m.quantity.empty()) {
        return std::string(what);
    }
    return "The " + m.side + " " + m.quantity + " " + std::string(what);
}

RecordVectors RecordVectors::unread(std::string what) {
    RecordVectors r(std::move(what), {});
    r.read_ = false;
    return r;
}

const Vector& RecordVectors::data(int position) const {
    // Tested before the range, because an unread cell has no records and would otherwise be
    // reported as an empty one.
    if (!read_) {
        throw Error(what_ + " was not read from the valving matrix file.");
    }
    // The lower bound matters for 0, which would pass the size test and then wrap around when 1 is
    // subtracted.
    if (position >= 1 && static_cast<std::size_t>(position) <= records_.size()) {
        if (!letGo_.empty() && letGo_[static_cast<std::size_t>(position) - 1]) {
            throw Error(what_ + " record " + std::to_string(position) +
                        " was let go after reading: only the records of one curve were kept.");
        }
        return records_[static_cast<std::size_t>(position) - 1];
    }
    const Meaning m = meaningOf(what_);
    const std::string index = std::to_string(position);
    const std::string held = " (" + what_ + " has " + range(records_.size(), "record") + ").";
    if (m.side == "bleed") {
        throw Error("The bleed data hold no low-speed position index " + index + held);
    }
    if (!m.side.empty()) {
        throw Error("The valving matrix holds no " + m.side + " high-speed position index " +
                    index + held);
    }
    throw Error(what_ + " holds no record " + index + held);
}

void RecordVectors::keepOnly(std::initializer_list<int> positions) {
    if (!read_ || !letGo_.empty()) {
        return;  // nothing held, or already narrowed (keeping fewer could drop a kept record)
    }
    // From here on letGo_ has one flag per record; while it is empty, nothing has been let go.
    letGo_.assign(records_.size(), false);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        if (std::find(positions.begin(), positions.end(), position) == positions.end()) {
            // Swapping with an empty temporary releases the buffer, whereas clear() would keep its
            // capacity.
            Vector().swap(records_[i]);
            letGo_[i] = true;
        }
    }
}

void ValvingTable::keepOnly(int valve, int spring, int highSpeed) {
    if (valve < 1 || static_cast<std::size_t>(valve) > valves_ || spring < 1 ||
        static_cast<std::size_t>(spring) > springs_) {
        return;
    }
    // Valves run fastest: with 4 valves, valve 3 of spring 2 is at 2 + 1 * 4 = 6. This relies on
    // cells_ holding valves_ times springs_ entries.
    cells_[static_cast<std::size_t>(valve - 1) + static_cast<std::size_t>(spring - 1) * valves_]
        .keepOnly({highSpeed});
}

const RecordVectors& ValvingTable::cell(int valve, int spring) const {
    const std::string side = meaningOf(name_).side;
    // A name that gives no side leaves the word out, with no double space.
    const std::string prefix = "The valving matrix holds no " + (side.empty() ? "" : side + " ");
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

}  // namespace kav
