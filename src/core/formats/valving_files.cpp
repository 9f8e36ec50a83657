#include "core/formats/valving_files.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "core/message_text.h"

namespace kav {

namespace {

[[noreturn]] void notAVector(const mat::Value& data, const std::string& where) {
    throw Error(describeDataVariable(where) + " should be a vector of numbers, but it is a " +
                data.summary() + ".");
}

// The numbers of a record: copied from a value the caller keeps, taken out of one it lets go
// (a file read for these records alone), so that the file's values and the records are not
// both held at once.
Vector recordNumbers(const mat::Value& data) {
    return data.numbers();
}

Vector recordNumbers(mat::Value& data) {
    return data.takeNumbers();
}

// recordVectorsFromMat of a value kept (const) or let go.
template <typename MatValue>
RecordVectors recordVectorsOf(MatValue& value, const std::string& what) {
    if (!value.isStruct() || !value.hasField("data")) {
        throw Error(describeDataVariable(what) +
                    " should be a record array with the field data, but it is a " +
                    value.summary() + (value.isStruct() ? " without that field." : "."));
    }
    if (value.dims().size() != 2 || (value.rows() > 1 && value.cols() > 1)) {
        throw Error(describeDataVariable(what) +
                    " should be a 1xN or Nx1 record array, but it is a " + value.summary() + ".");
    }
    std::vector<Vector> records;
    records.reserve(value.numel());
    for (std::size_t i = 0; i < value.numel(); ++i) {
        auto& data = value.field("data", i);
        if (!data.isVector()) {
            notAVector(data, what + "(" + std::to_string(i + 1) + ").data");
        }
        records.push_back(recordNumbers(data));
    }
    return RecordVectors(what, std::move(records));
}

template <typename MatValue>
ValvingTable valvingTableOf(MatValue& value, const std::string& name) {
    if (!value.isCell() || value.dims().size() != 2) {
        throw Error(describeDataVariable(name) +
                    " should be a cell table {valve, spring}, but it is a " + value.summary() +
                    ".");
    }
    const std::size_t valves = value.rows();
    const std::size_t springs = value.cols();
    std::vector<RecordVectors> cells;
    for (std::size_t spring = 1; spring <= springs; ++spring) {
        for (std::size_t valve = 1; valve <= valves; ++valve) {
            const std::string what =
                name + "{" + std::to_string(valve) + "," + std::to_string(spring) + "}";
            const std::size_t index = (valve - 1) + (spring - 1) * valves;
            auto& cell = value.cell(index);
            cells.push_back(cell.isUnread() ? RecordVectors::unread(what)
                                            : recordVectorsOf(cell, what));
        }
    }
    return ValvingTable(name, valves, springs, std::move(cells));
}

}  // namespace

RecordVectors recordVectorsFromMat(const mat::Value& value, const std::string& what) {
    return recordVectorsOf(value, what);
}

ValvingTable valvingTableFromMat(const mat::Value& value, const std::string& name) {
    return valvingTableOf(value, name);
}

namespace {

// Hands each named variable of the file read as `f` to `take`; an error about a variable is
// reported together with the file it came from.
// The file's values are its own: the records' numbers are taken out of them.
template <typename Take>
void loadVariables(mat::File& f, const char* kind, std::initializer_list<const char*> names,
                   Take take) {
    const std::filesystem::path& file = f.path();
    for (const char* name : names) {
        mat::Value& value = f.get(name);
        try {
            take(name, value);
        } catch (const Error& e) {
            throw Error("The " + std::string(kind) + " file \"" + shownPath(file) +
                        "\" cannot be used. " + e.what());
        }
    }
}

ValvingMatrix valvingMatrixOf(mat::File f) {
    ValvingMatrix m;
    loadVariables(f, "valving matrix", {"compvel", "compforce", "rebvel", "rebforce"},
                  [&](const std::string& name, mat::Value& value) {
                      ValvingTable t = valvingTableOf(value, name);
                      (name == "compvel"     ? m.compvel
                       : name == "compforce" ? m.compforce
                       : name == "rebvel"    ? m.rebvel
                                             : m.rebforce) = std::move(t);
                  });
    return m;
}

// The cell {valve, spring} as a subscript added to `subscripts` once; none for positions that
// cannot be in a table (the table then names them as missing).
void addCell(std::vector<mat::CellSubscript>& subscripts, int valve, int spring) {
    if (valve < 1 || spring < 1) {
        return;
    }
    const mat::CellSubscript cell{static_cast<std::size_t>(valve - 1),
                                  static_cast<std::size_t>(spring - 1)};
    if (std::find(subscripts.begin(), subscripts.end(), cell) == subscripts.end()) {
        subscripts.push_back(cell);
    }
}

}  // namespace

ValvingMatrix loadValvingMatrix(const std::filesystem::path& file) {
    return valvingMatrixOf(mat::File::read(file, mat::valueBudget, valvingDataFileLimit));
}

ValvingMatrix loadValvingCells(const std::filesystem::path& file, const ValvingCells& cells) {
    return loadValvingCells(file, std::vector<ValvingCells>{cells});
}

ValvingMatrix loadValvingCells(const std::filesystem::path& file,
                               const std::vector<ValvingCells>& cells) {
    std::vector<mat::CellSubscript> compression, rebound;
    for (const ValvingCells& c : cells) {
        addCell(compression, c.compressionValve, c.compressionSpring);
        addCell(rebound, c.reboundValve, c.reboundSpring);
    }
    mat::Selection selection;
    selection.cells("compvel", compression)
        .cells("compforce", compression)
        .cells("rebvel", rebound)
        .cells("rebforce", rebound);
    return valvingMatrixOf(
        mat::File::read(file, selection, mat::valueBudget, valvingDataFileLimit));
}

BleedData loadBleedData(const std::filesystem::path& file) {
    BleedData b;
    mat::File f = mat::File::read(file, mat::valueBudget, valvingDataFileLimit);
    loadVariables(f, "bleed data", {"bleedvel", "bleedforce"},
                  [&](const std::string& name, mat::Value& value) {
                      (name == "bleedvel" ? b.bleedvel : b.bleedforce) =
                          recordVectorsOf(value, name);
                  });
    return b;
}

}  // namespace kav
