// kavplm-curve as a script runs it: one whole process per set-up (start, read the working
// folder's data files and the set-up file, compute, print), started with posix_spawn and
// waited for; and --match of the default set-up against a target of five rows, of 10,000 rows
// (the default set-up's own curve) and the tied target "0 0 0"; its output goes to /dev/null. The
// time is wall-clock time per process; the counter child_cpu_ms is the processor time (user +
// system) the process used. The sample working folder and the set-up file are written into a
// temporary folder first.
//
// The floor of any such run is the cost of starting a process: KavplmCurve/AgainstTrue runs
// /bin/true and kavplm-curve for the default set-up one after the other in every iteration and
// gives the median processor time of each (true_cpu_ms, curve_cpu_ms) and their ratio
// (cpu_ratio). KavplmCurve/Batch runs one set-up and eleven different set-ups in one call, one
// after the other, and gives the median extra time per additional set-up
// (per_additional_setup_ms wall-clock, per_additional_setup_cpu_ms processor time).
//
//   curve_command_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/formats/setup_file.h"
#include "core/formats/setup_items.h"
#include "core/synthesis/setup_controls.h"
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

struct Run {
    int status = -1;  // the exit status; -1 when the program could not run or was killed
    double wallMs = 0.0;
    double cpuMs = 0.0;  // user + system time of the process
};

// Runs `program` with `args`, its standard output sent to /dev/null, and waits for it.
Run runTimed(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string path = program;
    argv.push_back(path.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs kavplm-curve with `args`; the exit status.
int runProgram(const std::vector<std::string>& args) {
    return runTimed(KAV_CURVE_PROGRAM, args).status;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// /bin/true and kavplm-curve with `args` one after the other in every iteration.
void againstTrue(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<double> floor, curve;
    for (auto _ : state) {
        const Run t = runTimed("/bin/true", {});
        const Run c = runTimed(KAV_CURVE_PROGRAM, args);
        if (t.status != 0 || c.status != 0) {
            state.SkipWithError("/bin/true or kavplm-curve failed");
            break;
        }
        floor.push_back(t.cpuMs);
        curve.push_back(c.cpuMs);
    }
    const double t = median(floor), c = median(curve);
    state.counters["true_cpu_ms"] = t;
    state.counters["curve_cpu_ms"] = c;
    state.counters["cpu_ratio"] = t > 0.0 ? c / t : 0.0;
}

// One set-up (`one`) and several (`several`, `extra` more) in one call, one after the other.
void batch(benchmark::State& state, const std::vector<std::string>& one,
           const std::vector<std::string>& several, std::size_t extra) {
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const Run a = runTimed(KAV_CURVE_PROGRAM, one);
        const Run b = runTimed(KAV_CURVE_PROGRAM, several);
        if (a.status != 0 || b.status != 0) {
            state.SkipWithError("kavplm-curve failed");
            break;
        }
        wall.push_back((b.wallMs - a.wallMs) / double(extra));
        cpu.push_back((b.cpuMs - a.cpuMs) / double(extra));
    }
    state.counters["per_additional_setup_ms"] = median(wall);
    state.counters["per_additional_setup_cpu_ms"] = median(cpu);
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
        benchmark::RegisterBenchmark("KavplmCurve/AgainstTrue/DefaultSetup/Csv",
                                     [&](benchmark::State& s) { againstTrue(s, csv); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        // Ten more set-ups, each with other cells of the valving matrix and another piston.
        const kav::SetupPopupItems items =
            kav::SetupPopupItems::load(folder / kav::SetupPopupItems::layoutFileName());
        std::vector<std::string> several = csv;
        constexpr std::size_t extra = 10;
        for (std::size_t i = 1; i <= extra; ++i) {
            kav::DamperSetup other = kav::sample::defaultSetup();
            for (const std::size_t popup : {0, 1, 4, 5}) {
                const std::vector<std::string>& list = items.lists[popup];
                const std::size_t position = 1 + (i + popup) % list.size();
                other.*(kav::setupPopups[popup].choice) = {int(position), list[position - 1]};
            }
            other.piston = std::to_string(36 + i);
            const fs::path file = folder / ("batch" + std::to_string(i) + ".mat");
            kav::writeSetupFile(file, other);
            several.push_back(file.string());
        }
        if (runProgram(several) != 0) {
            throw std::runtime_error("kavplm-curve does not compute the batch of set-ups");
        }
        benchmark::RegisterBenchmark("KavplmCurve/Batch/TenMoreSetups",
                                     [&](benchmark::State& s) { batch(s, csv, several, extra); })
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
