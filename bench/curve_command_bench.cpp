// kavplm-curve as a script runs it: one whole process per set-up (start, read the working
// folder's data files and the set-up file, compute, print), started with posix_spawn and
// waited for; and --match of the default set-up against a target of five rows, of 10,000 rows
// (the default set-up's own curve) and the tied target "0 0 0"; its output goes to /dev/null. The
// time is wall-clock time per process; the counter child_cpu_ms is the processor time (user +
// system) the process used. The sample working folder and the set-up file are written into a
// temporary folder first.
//
//   curve_command_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/formats/setup_file.h"
#include "finder_targets.h"
#include "make-workdir/sample_data.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

double childCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs the program with `args`, its standard output sent to /dev/null; the exit status.
int runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = KAV_CURVE_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void oneSetup(benchmark::State& state, const std::vector<std::string>& args) {
    const double cpuBefore = childCpuMs();
    for (auto _ : state) {
        if (runProgram(args) != 0) {  // --match: 0 as well, every branch ranks some
            state.SkipWithError("kavplm-curve failed");
            break;
        }
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter(childCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const fs::path folder =
        fs::temp_directory_path() / ("kavplm-curve-bench-" + std::to_string(getpid()));
    int status = 0;
    try {
        kav::sample::writeWorkingFolder(folder);
        const fs::path setup = folder / "data" / "default.mat";
        kav::writeSetupFile(setup, kav::sample::defaultSetup());
        const std::vector<std::string> csv{"--workdir", folder.string(), setup.string()};
        std::vector<std::string> block = csv;
        block.insert(block.begin(), "--export");
        if (runProgram(csv) != 0) {
            throw std::runtime_error(std::string("the program ") + KAV_CURVE_PROGRAM +
                                     " does not compute the default set-up");
        }
        benchmark::RegisterBenchmark("KavplmCurve/DefaultSetup/Csv",
                                     [&](benchmark::State& s) { oneSetup(s, csv); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("KavplmCurve/DefaultSetup/Export",
                                     [&](benchmark::State& s) { oneSetup(s, block); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        const auto matchOf = [&](const std::string& name, const std::string& table) {
            const fs::path target = folder / name;
            std::ofstream(target) << table;
            const std::vector<std::string> args{"--workdir", folder.string(), "--match",
                                                target.string(), setup.string()};
            benchmark::RegisterBenchmark(("KavplmCurve/Match/" + name).c_str(),
                                         [args](benchmark::State& s) { oneSetup(s, args); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        matchOf("FiveRows", "1 70 -90\n2 120 -160\n3 160 -230\n5 210 -290\n10 300 -380\n");
        matchOf("Target10000Rows", kav::bench::tableText(kav::bench::defaultCurveRows(10000)));
        matchOf("TiedTarget", "0 0 0\n");
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "curve_command_bench: " << e.what() << "\n";
        status = 1;
    }
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
}
