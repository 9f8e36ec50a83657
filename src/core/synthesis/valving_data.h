#pragma once

// The measured data behind every synthesized curve: the valving matrix (one dynamometer
// curve per valve, spring and high-speed adjuster position) and the bleed data (one bleed
// curve per low-speed adjuster position). Velocities in m/s, forces in N.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/numeric.h"

namespace kav {

// "The compression velocities compvel{3,2}" for a variable of the data files, or just its name
// when the name says nothing more.
std::string describeDataVariable(std::string_view what);

// A record array whose records each hold one vector in the field `data`, as the bleed data
// and each cell of the valving matrix store it. Positions count from 1.
class RecordVectors {
public:
    RecordVectors() = default;
    // `what` names the variable in error messages ("bleedvel", "compvel{3,2}").
    RecordVectors(std::string what, std::vector<Vector> records)
        : what_(std::move(what)), records_(std::move(records)) {}
    // A cell of the valving matrix left unread, as one curve needs only one cell of each
    // table; asking it for a record is an error naming it.
    static RecordVectors unread(std::string what);

    std::size_t size() const { return records_.size(); }
    // Throws kav::Error naming the variable and the range when `position` is outside.
    const Vector& data(int position) const;

    // Lets go of the numbers of every record but those at `positions` (positions outside the
    // records are passed over): a program that computes one curve needs a record or two of
    // each, and the memory the others held is then free for the curve. The size stays, so a
    // position outside is named as before; asking for a record let go is an error naming it.
    void keepOnly(std::initializer_list<int> positions);

private:
    std::string what_;
    std::vector<Vector> records_;
    bool read_ = true;
    std::vector<bool> letGo_;  // after keepOnly: for each record, whether it was let go
};

// A valving-matrix variable: a cell table {valve, spring}, each cell a RecordVectors indexed
// by the high-speed position index.
class ValvingTable {
public:
    ValvingTable() = default;
    // `cells` column-major, as the file stores them: valve 2 of spring 1 is the second.
    ValvingTable(std::string name, std::size_t valves, std::size_t springs,
                 std::vector<RecordVectors> cells)
        : name_(std::move(name)), valves_(valves), springs_(springs), cells_(std::move(cells)) {}

    std::size_t valves() const { return valves_; }
    std::size_t springs() const { return springs_; }
    // Throws kav::Error naming the variable and what is out of range.
    const RecordVectors& cell(int valve, int spring) const;
    const Vector& data(int valve, int spring, int highSpeed) const {
        return cell(valve, spring).data(highSpeed);
    }
    // RecordVectors::keepOnly of the cell {valve, spring}, which keeps `highSpeed` alone; a
    // cell outside the table is passed over (asking it for data names it as before).
    void keepOnly(int valve, int spring, int highSpeed);

private:
    std::string name_;
    std::size_t valves_ = 0;
    std::size_t springs_ = 0;
    std::vector<RecordVectors> cells_;  // column-major, as in the file
};

// The valving matrix file "kav_matrix_2011_4".
struct ValvingMatrix {
    ValvingTable compvel;
    ValvingTable compforce;
    ValvingTable rebvel;
    ValvingTable rebforce;

    static constexpr const char* fileName = "kav_matrix_2011_4.mat";
};

// The bleed data file "kavplm_bleed_2011_v1". Record 31 is the reference bleed that every
// valving-matrix curve contains.
struct BleedData {
    RecordVectors bleedvel;
    RecordVectors bleedforce;

    static constexpr const char* fileName = "kavplm_bleed_2011_v1.mat";
    static constexpr int referenceRecord = 31;
};

}  // namespace kav
