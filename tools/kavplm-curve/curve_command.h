#pragma once

// kavplm-curve: the curve that Plot would store as curve 1 for a damper set-up file, computed
// without a display from a working folder's data, printed as CSV or as an export block.
//
//   kavplm-curve [--workdir DIR] [--units us|si] [--export] SETUPFILE
//   kavplm-curve [--workdir DIR] [--units us|si] SETUPFILE SETUPFILE...
//   kavplm-curve [--workdir DIR] [--units us|si] --match TARGET [--top N] [--range VMIN:VMAX]
//                SETUPFILE...
//   kavplm-curve [--workdir DIR] [--units us|si] --car CARFILE --corner C SETUPFILE

#include <cstddef>
#include <exception>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/synthesis/curve_record.h"

namespace kav::curvecmd {

inline constexpr int exitOk = 0;
inline constexpr int exitFailure = 1;  // the curve could not be computed or written
inline constexpr int exitUsage = 2;    // the command line was wrong
// --match: a branch that the target covers has no combination ranked (see the error stream)
inline constexpr int exitNothingRanked = 3;

struct Options {
    std::filesystem::path workdir = ".";
    bool siUnits = false;  // US units (inches/s, lbs) unless --units si
    bool exportBlock = false;
    std::filesystem::path setupFile;
    bool help = false;
    // --match: the set-up finder against the import table TARGET, for every set-up file.
    std::filesystem::path matchTarget;
    std::vector<std::filesystem::path> setupFiles;
    std::size_t top = 10;
    double minVelocity = -1.0e300;  // --range, display units; every target point by default
    double maxVelocity = 1.0e300;
    bool match() const { return !matchTarget.empty(); }
    // --car CARFILE --corner C: the CSV with the curve's damping ratio on that corner.
    std::filesystem::path carFile;
    std::string corner;
    bool car() const { return !carFile.empty(); }
    // --match car:CARFILE:C: the corner's target forces as the target (needs --range).
    std::filesystem::path matchCarFile;
    std::string matchCorner;
    bool matchCar() const { return !matchCarFile.empty(); }
};

// The command line after the program name. Throws UsageError saying what is wrong.
struct UsageError {
    std::string message;
};
Options parseArguments(const std::vector<std::string>& args);

// The usage text, ending with a line feed.
std::string usage();

// Appends "%.17g" of `value`: 17 significant digits, trailing zeros dropped, whatever the
// locale.
void appendNumber(std::string& out, double value);

// Appends `text` as a CSV field: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line break.
void appendField(std::string& out, const std::string& text);

// The line for the error stream (ended by a line feed) about the set-up file `file`, one of
// several, left out because of `e`: the message on one line, preceded by the file's name
// when the message does not name it.
std::string leftOutLine(const std::filesystem::path& file, const std::exception& e);

// A damping ratio for every sample of a record's wheel curve, none where the velocity is 0.
struct SampleRatios {
    std::vector<std::optional<double>> compression;
    std::vector<std::optional<double>> rebound;
};

// Where the command writes its text: the program's standard output and error, or the
// streams of a caller. The program writes to its file descriptors straight: a C++ stream
// sets up the locale machinery on its first use, which took about a tenth of a run.
class Output {
public:
    virtual ~Output() = default;
    // Writes the bytes whole; after a failure nothing more is written.
    virtual void write(const char* text, std::size_t size) = 0;
    void write(std::string_view text) { write(text.data(), text.size()); }
    // Hands on what is held back (nothing, for the program's descriptors).
    virtual void flush() {}
    // Whether everything so far was written.
    virtual bool good() const = 0;
};

// The output to an open file descriptor (1 or 2), written without a buffer of its own: the
// command hands it whole pieces of text.
class DescriptorOutput final : public Output {
public:
    explicit DescriptorOutput(int descriptor) : descriptor_(descriptor) {}
    void write(const char* text, std::size_t size) override;
    using Output::write;
    bool good() const override { return good_; }

private:
    int descriptor_;
    bool good_ = true;
};

// The record as CSV: "branch,velocity,force", then "compression,V,F" for every sample of the
// compression wheel curve and "rebound,V,F" for every sample of the rebound wheel curve, in
// stored order, numbers as printf "%.17g" writes them, lines ended by a line feed. With
// `ratios`, a fourth column "damping_ratio" (empty where a sample has none).
std::string curveCsv(const CurveRecord& record, const SampleRatios* ratios = nullptr);
// The same lines written to `out` piece by piece, never held whole.
void writeCurveCsv(const CurveRecord& record, Output& out, const SampleRatios* ratios = nullptr);

// The curve that Plot would store as curve 1 for the set-up file of `options`: reads the
// working folder's main-window layout, bleed data and the cells of the valving matrix that
// the set-up uses. Throws kav::Error naming the file, field or value that is wrong.
CurveRecord curveRecord(const Options& options);

// Everything the command prints for `options`: reads the working folder's valving matrix,
// bleed data and main-window layout and the set-up file, computes curve 1 and formats it.
// Throws kav::Error naming the file, field or value that is wrong.
std::string curveOutput(const Options& options);

// Whether `args` ask for the curve of one or more set-ups (not the usage, not a search): a
// run that will take about the memory of a curve.
bool computesOneCurve(const std::vector<std::string>& args);

// The whole command: parses `args`, computes, writes the result to `out` (nothing when it
// fails) and the reason of a failure to `err`. Returns the exit status.
int run(const std::vector<std::string>& args, Output& out, Output& err);
// The same to C++ streams.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kav::curvecmd
