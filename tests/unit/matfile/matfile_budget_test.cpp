// The reader's memory budget on whole files: the two hostile set-up files that
// tests/fixtures/make_hostile_matfiles.py writes (a few hundred KB each, gigabytes once
// decoded) are refused naming the variable, while real data, the sample valving matrix ten
// times over, still load.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/matfile/matfile.h"
#include "core/synthesis/valving_data.h"

namespace kav::mat {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path hostile = KAV_HOSTILE_MATFILES_DIR;
const fs::path workdir = KAV_TEST_WORKDIR;

std::vector<unsigned char> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MatFileBudget, HostileFilesAreRefusedNamingTheVariable) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"cell_of_empties.mat", "variable 1 (\"pistonstr\")"},
        {"doubles_as_int8.mat", "variable 1 (\"cvalvevalue\")"},
    };
    for (const auto& [file, variable] : cases) {
        try {
            (void)File::read(hostile / file);
            ADD_FAILURE() << file << " was read";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(),
                        HasSubstr(std::string(file) + "\" is too large to read: " + variable +
                                  " takes the values read from the file "
                                  "beyond 256 MB of memory"));
        }
    }
}

// The valving matrix and the bleed data as one file, ten times over (every copy is decoded,
// even though later copies replace earlier ones of the same name).
TEST(MatFileBudget, TenTimesTheSampleDataLoad) {
    const std::vector<unsigned char> matrix = bytesOf(workdir / ValvingMatrix::fileName);
    const std::vector<unsigned char> bleed = bytesOf(workdir / BleedData::fileName);
    ASSERT_GT(matrix.size(), 128u);
    std::vector<unsigned char> all(matrix.begin(), matrix.begin() + 128);
    for (int copy = 0; copy < 10; ++copy) {
        for (const auto* data : {&matrix, &bleed}) {
            all.insert(all.end(), data->begin() + 128, data->end());
        }
    }
    const File f = File::fromBytes("ten_times.mat", all);
    EXPECT_EQ(f.names(), (std::vector<std::string>{"compvel", "compforce", "rebvel", "rebforce",
                                                   "bleedvel", "bleedforce"}));
    EXPECT_EQ(f.get("compvel"), File::read(workdir / ValvingMatrix::fileName).get("compvel"));
}

}  // namespace
}  // namespace kav::mat
