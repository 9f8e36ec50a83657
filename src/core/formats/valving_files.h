#pragma once

// The valving matrix and bleed data files: MAT-file variables turned into the tables of
// measured curves that the synthesis reads.

#include <filesystem>
#include <string>
#include <vector>

#include "core/matfile/matfile.h"
#include "core/synthesis/valving_data.h"

namespace kav {

// A record array of vectors in the field `data`. `what` names the variable in error messages
// ("bleedvel", "compvel{3,2}"). Throws kav::Error saying what the value is instead.
RecordVectors recordVectorsFromMat(const mat::Value& value, const std::string& what);

// A cell table {valve, spring} of such record arrays.
ValvingTable valvingTableFromMat(const mat::Value& value, const std::string& name);

// The valving matrix file (ValvingMatrix::fileName) and the bleed data file
// (BleedData::fileName). Throw kav::Error naming the file, or the variable that is missing or
// malformed.
ValvingMatrix loadValvingMatrix(const std::filesystem::path& file);

// The cells {valve, spring} of the valving matrix that one curve uses, by popup position
// (from 1): the compression cell of compvel and compforce, the rebound cell of rebvel and
// rebforce.
struct ValvingCells {
    int compressionValve, compressionSpring, reboundValve, reboundSpring;
};

// The valving matrix with only the cells `cells` read; the rest of the file is checked as by
// loadValvingMatrix (its structure and the memory its values would take) but not converted,
// and the other cells stand unread. The tables keep their sizes, so a valve or spring beyond
// them is named as in the whole matrix. For one curve this reads a fraction of the data.
ValvingMatrix loadValvingCells(const std::filesystem::path& file, const ValvingCells& cells);
// The same for the curves of several set-ups: every cell that one of them uses is read once.
ValvingMatrix loadValvingCells(const std::filesystem::path& file,
                               const std::vector<ValvingCells>& cells);
BleedData loadBleedData(const std::filesystem::path& file);

}  // namespace kav
