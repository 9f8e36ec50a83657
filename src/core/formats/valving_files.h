#pragma once

// The valving matrix and bleed data files: MAT-file variables turned into the tables of
// measured curves that the synthesis reads.

#include <filesystem>
#include <string>

#include "core/matfile/matfile.h"
#include "core/valving_data.h"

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
BleedData loadBleedData(const std::filesystem::path& file);

}  // namespace kav
