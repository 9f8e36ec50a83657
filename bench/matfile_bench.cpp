// Reading a MAT-file of many small variables from memory: each name is checked against the
// names before it, which must cost the same for the last of 160,000 variables as for the
// first (a file of 80,000 once took 25 s when every name was compared with every earlier one).
// Also the sample valving matrix, the largest file the program reads.
//
//   build/matfile_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/matfile/matfile.h"
#include "core/synthesis/valving_data.h"
#include "sample_folder.h"

namespace {

using Bytes = std::vector<unsigned char>;

void append(Bytes& out, std::uint32_t word) {
    unsigned char raw[4];
    std::memcpy(raw, &word, 4);  // little-endian file on a little-endian computer
    out.insert(out.end(), raw, raw + 4);
}

// A plain (uncompressed) 1x1 double named `name`, as one top-level element.
void appendScalar(Bytes& out, const std::string& name, double value) {
    const std::uint32_t nameBytes = static_cast<std::uint32_t>(name.size());
    const std::uint32_t paddedName = (nameBytes + 7) / 8 * 8;
    append(out, 14);  // miMATRIX
    append(out, 16 + 16 + 8 + paddedName + 16);
    append(out, 6), append(out, 8);          // array flags: miUINT32, 8 bytes
    append(out, 6), append(out, 0);          // mxDOUBLE
    append(out, 5), append(out, 8);          // dimensions: miINT32, 8 bytes
    append(out, 1), append(out, 1);          // 1 x 1
    append(out, 1), append(out, nameBytes);  // name: miINT8
    out.insert(out.end(), name.begin(), name.end());
    out.resize(out.size() + paddedName - nameBytes, 0);
    append(out, 9), append(out, 8);  // miDOUBLE, 8 bytes
    unsigned char raw[8];
    std::memcpy(raw, &value, 8);
    out.insert(out.end(), raw, raw + 8);
}

Bytes manyVariables(std::int64_t count) {
    Bytes out(128, ' ');
    std::fill(out.begin() + 116, out.begin() + 124, 0);
    out[124] = 0, out[125] = 1, out[126] = 'I', out[127] = 'M';
    for (std::int64_t i = 0; i < count; ++i) {
        appendScalar(out, "variable_" + std::to_string(i), static_cast<double>(i));
    }
    return out;
}

void ManySmallVariables(benchmark::State& state) {
    const Bytes bytes = manyVariables(state.range(0));
    for (auto _ : state) {
        const kav::mat::File file = kav::mat::File::fromBytes("many.mat", bytes);
        benchmark::DoNotOptimize(file.has("variable_0"));
    }
    state.counters["variables"] = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ManySmallVariables)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

void SampleValvingMatrix(benchmark::State& state) {
    const kav::bench::SampleFolder folder("kavplm-matfile-bench");
    std::ifstream in(folder.path() / kav::ValvingMatrix::fileName, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state) {
        const kav::mat::File file = kav::mat::File::fromBytes("matrix.mat", bytes);
        benchmark::DoNotOptimize(file.has("compvel"));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(SampleValvingMatrix)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
