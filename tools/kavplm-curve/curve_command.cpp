#include "kavplm-curve/curve_command.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <thread>

#include "core/error.h"
#include "core/formats/export_block.h"
#include "core/formats/setup_items.h"
#include "core/formats/valving_files.h"
#include "core/synthesis/damper_synthesis.h"
#include "core/synthesis/valving_data.h"
#include "core/text/number_text.h"
#include "core/text/shown_text.h"
#include "kavplm-curve/car_command.h"
#include "kavplm-curve/match_command.h"
#include "kavplm-curve/results_in_order.h"

namespace kav::curvecmd {

namespace {

constexpr const char* program = "kavplm-curve";

// Written in pieces of 16 KB: the CSV of a curve is a few hundred KB, and memory touched for
// the first time is a good part of the cost of a short process (about 2 us a page, the cost
// of 60 numbers written). A piece this size fits in the memory the curve's computation gave
// back, so writing it touches no new page.
constexpr std::size_t csvChunk = 16384;

// "--name VALUE" or "--name=VALUE": the value, moving `i` past it.
std::string optionValue(const std::vector<std::string>& args, std::size_t& i,
                        const std::string& name) {
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg[name.size()] == '=') {
        return arg.substr(name.size() + 1);
    }
    if (i + 1 >= args.size()) {
        throw UsageError{name + " needs a value"};
    }
    return args[++i];
}

bool isOption(const std::string& arg, const std::string& name) {
    return arg == name || (arg.rfind(name + "=", 0) == 0);
}

void setOnce(bool& seen, const std::string& name) {
    if (seen) {
        throw UsageError{name + " is given twice"};
    }
    seen = true;
}

bool unitsOption(const std::string& value) {
    if (value == "si") {
        return true;
    }
    if (value == "us") {
        return false;
    }
    throw UsageError{"--units takes us or si, not '" + value + "'"};
}

// Memory for the pieces of CSV text: a piece of about `chunk` bytes and room for one more row
// of the longest kind (after a prefix of `prefixRoom` bytes), reused for every curve.
class CsvPiece {
public:
    CsvPiece(std::size_t chunk, std::size_t prefixRoom)
        : chunk_(chunk),
          room_(chunk + prefixRoom + 12 + 3 * (longestNumber17 + 1) + 1),
          bytes_(std::make_unique_for_overwrite<char[]>(room_)) {}
    std::size_t chunk() const { return chunk_; }
    std::size_t room() const { return room_; }
    char* data() const { return bytes_.get(); }

private:
    std::size_t chunk_;
    std::size_t room_;
    std::unique_ptr<char[]> bytes_;
};

// The four vectors of a wheel curve that the CSV shows, wherever they are kept.
struct WheelRows {
    const Vector& compressionVelocity;
    const Vector& compressionForce;
    const Vector& reboundVelocity;
    const Vector& reboundForce;
};

WheelRows rowsOf(const WheelCurve& w) {
    return {w.compression_velocity, w.compression_force, w.rebound_velocity, w.rebound_force};
}

WheelRows rowsOf(const CurveRecord& r) {
    return {r.compression_velocity, r.compression_force, r.rebound_velocity, r.rebound_force};
}

// The texts of the first compression forces, kept for the rebound rows. The rebound force
// grid is the compression grid negated, so where both sides have the same piston area (the
// usual damper) each rebound force at the wheel is the compression force of its row negated,
// to the bit: its text is then "-" and the compression force's text, as printf writes it, and
// is not worked out again (a fifth of the numbers of a curve).
class ForceTexts {
public:
    explicit ForceTexts(std::size_t rows)
        : rows_(rows),
          texts_(std::make_unique_for_overwrite<char[]>(rows * slot)),
          sizes_(std::make_unique<unsigned char[]>(rows)) {}

    // Keeps the text of the compression force of row `i`, when it is a positive number. The
    // text lies in a piece with room for a whole row after it: a whole slot is copied, in two
    // moves instead of a copy of each size.
    void keep(std::size_t i, double force, const char* text, std::size_t size) {
        if (i < rows_ && force > 0.0 && size <= slot) {
            std::memcpy(texts_.get() + i * slot, text, slot);
            sizes_[i] = static_cast<unsigned char>(size);
        }
    }

    // Writes "-" and the kept text of row `i` at `out` when the rebound force `force` is that
    // compression force negated, to the bit, and returns the end; nullptr otherwise. `out`
    // must have room for a slot and the sign.
    char* writeNegated(char* out, std::size_t i, const Vector& compression, double force) const {
        if (i >= rows_ || sizes_[i] == 0 ||
            std::bit_cast<std::uint64_t>(force) != std::bit_cast<std::uint64_t>(-compression[i])) {
            return nullptr;
        }
        *out = '-';
        std::memcpy(out + 1, texts_.get() + i * slot, slot);
        return out + 1 + sizes_[i];
    }

private:
    // The longest text of a positive number is 23 bytes, and each is written with room for
    // longestNumber17 after its start.
    static constexpr std::size_t slot = 24;
    static_assert(slot + 1 <= longestNumber17);
    std::size_t rows_;
    std::unique_ptr<char[]> texts_;
    std::unique_ptr<unsigned char[]> sizes_;
};

// The CSV rows of a record (with a damping-ratio column when `ratios` is given), each after
// `prefix`, written into `piece` after `head` (a header line, or nothing) and handed to
// `flush` (their start and size) whenever about a piece has gathered. The numbers are
// written straight into the piece.
template <typename Flush>
void csvRows(const WheelRows& record, const SampleRatios* ratios, const std::string& prefix,
             std::string_view head, CsvPiece& piece, Flush flush) {
    const std::size_t longestRow = prefix.size() + 12 + 3 * (longestNumber17 + 1) + 1;
    const std::size_t chunk = std::min(piece.chunk(), piece.room() - longestRow);
    char* const start = piece.data();
    // The header goes out with the first rows, in one write; a longer one than a piece goes
    // alone.
    if (head.size() > chunk) {
        flush(head.data(), head.size());
        head = {};
    }
    char* p = std::copy(head.begin(), head.end(), start);
    ForceTexts compressionForces(
        std::min({record.compressionVelocity.size(), record.compressionForce.size(),
                  record.reboundVelocity.size(), record.reboundForce.size()}));
    const auto branch = [&](std::string_view name, const Vector& velocity, const Vector& force,
                            const std::vector<std::optional<double>>* ratio, bool rebound) {
        const std::size_t rows = std::min(velocity.size(), force.size());
        for (std::size_t i = 0; i < rows; ++i) {
            if (std::size_t(p - start) >= chunk) {
                flush(start, std::size_t(p - start));
                p = start;
            }
            p = std::copy(prefix.begin(), prefix.end(), p);
            p = std::copy(name.begin(), name.end(), p);
            *p++ = ',';
            p = writeNumber17(p, velocity[i]);
            *p++ = ',';
            if (!rebound) {
                char* const text = p;
                p = writeNumber17(p, force[i]);
                compressionForces.keep(i, force[i], text, std::size_t(p - text));
            } else if (char* const end = compressionForces.writeNegated(
                           p, i, record.compressionForce, force[i])) {
                p = end;
            } else {
                p = writeNumber17(p, force[i]);
            }
            if (ratio != nullptr) {
                *p++ = ',';
                if (i < ratio->size() && (*ratio)[i]) {
                    p = writeNumber17(p, *(*ratio)[i]);
                }
            }
            *p++ = '\n';
        }
    };
    branch("compression", record.compressionVelocity, record.compressionForce,
           ratios ? &ratios->compression : nullptr, false);
    branch("rebound", record.reboundVelocity, record.reboundForce,
           ratios ? &ratios->rebound : nullptr, true);
    if (p != start) {
        flush(start, std::size_t(p - start));
    }
}

// The header line and the rows of a record.
template <typename Flush>
void csvChunks(const WheelRows& record, const SampleRatios* ratios, std::size_t chunk,
               Flush flush) {
    const std::string_view header =
        ratios ? "branch,velocity,force,damping_ratio\n" : "branch,velocity,force\n";
    CsvPiece piece(chunk, 0);
    csvRows(record, ratios, std::string(), header, piece, flush);
}

std::size_t topOption(const std::string& value) {
    std::size_t n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n == 0 || n > 100000) {
        throw UsageError{"--top takes a whole number from 1 to 100000, not '" + value + "'"};
    }
    return n;
}

void rangeOption(const std::string& value, Options& o) {
    const auto colon = value.find(':');
    const auto low = parseNumber(value.substr(0, colon == std::string::npos ? 0 : colon));
    const auto high =
        parseNumber(colon == std::string::npos ? std::string() : value.substr(colon + 1));
    if (!low || !high || *low > *high) {
        throw UsageError{"--range takes VMIN:VMAX, two numbers with VMIN not above VMAX, not '" +
                         value + "'"};
    }
    o.minVelocity = *low;
    o.maxVelocity = *high;
}

// The options that only --match takes.
bool matchOption(const std::vector<std::string>& args, std::size_t& i, Options& o,
                 std::array<bool, 3>& seen) {
    const std::string& arg = args[i];
    if (isOption(arg, "--match")) {
        setOnce(seen[0], "--match");
        o.matchTarget = optionValue(args, i, "--match");
        if (o.matchTarget.empty()) {
            throw UsageError{"--match needs a target file"};
        }
    } else if (isOption(arg, "--top")) {
        setOnce(seen[1], "--top");
        o.top = topOption(optionValue(args, i, "--top"));
    } else if (isOption(arg, "--range")) {
        setOnce(seen[2], "--range");
        rangeOption(optionValue(args, i, "--range"), o);
    } else {
        return false;
    }
    return true;
}

// --car and --corner.
bool carOption(const std::vector<std::string>& args, std::size_t& i, Options& o,
               std::array<bool, 2>& seen) {
    const std::string& arg = args[i];
    if (isOption(arg, "--car")) {
        setOnce(seen[0], "--car");
        o.carFile = optionValue(args, i, "--car");
        if (o.carFile.empty()) {
            throw UsageError{"--car needs a car file"};
        }
    } else if (isOption(arg, "--corner")) {
        setOnce(seen[1], "--corner");
        o.corner = optionValue(args, i, "--corner");
    } else {
        return false;
    }
    return true;
}

void checkFiles(Options& o, const std::vector<std::string>& files,
                const std::array<bool, 3>& seen) {
    if (files.empty()) {
        throw UsageError{"the set-up file is missing"};
    }
    if (!o.match()) {
        if (seen[1] || seen[2]) {
            throw UsageError{std::string(seen[1] ? "--top" : "--range") + " needs --match"};
        }
        if (files.size() != 1 && (o.exportBlock || o.car())) {
            throw UsageError{std::string("only one set-up file can be given with ") +
                             (o.exportBlock ? "--export" : "--car")};
        }
    } else if (o.exportBlock) {
        throw UsageError{"--export and --match cannot be given together"};
    }
    o.setupFile = files.front();
    o.setupFiles.assign(files.begin(), files.end());
}

}  // namespace

Options parseArguments(const std::vector<std::string>& args) {
    Options o;
    bool workdirSeen = false, unitsSeen = false, exportSeen = false, onlyFiles = false;
    std::vector<std::string> files;
    std::array<bool, 3> matchSeen{};
    std::array<bool, 2> carSeen{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (isOption(arg, "--workdir")) {
            setOnce(workdirSeen, "--workdir");
            o.workdir = optionValue(args, i, "--workdir");
        } else if (isOption(arg, "--units")) {
            setOnce(unitsSeen, "--units");
            o.siUnits = unitsOption(optionValue(args, i, "--units"));
        } else if (arg == "--export") {
            setOnce(exportSeen, "--export");
            o.exportBlock = true;
        } else if (matchOption(args, i, o, matchSeen)) {
            continue;
        } else if (carOption(args, i, o, carSeen)) {
            continue;
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    if (o.help) {
        return o;
    }
    checkFiles(o, files, matchSeen);
    checkCarOptions(o, matchSeen[2]);
    return o;
}

void appendField(std::string& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

std::string leftOutLine(const std::filesystem::path& file, const std::exception& e) {
    std::string message = shownMessage(e.what());
    std::replace(message.begin(), message.end(), '\n', ' ');
    const std::string path = shownText(file.string());
    return (message.find(path) == std::string::npos ? path + " is left out: " : "") + message +
           "\n";
}

void appendNumber(std::string& out, double value) {
    appendNumber17(out, value);
}

std::string usage() {
    return std::string("usage: ") + program +
           " [--workdir DIR] [--units us|si] [--export] SETUPFILE\n"
           "       " +
           program +
           " [--workdir DIR] [--units us|si] SETUPFILE SETUPFILE...\n"
           "       " +
           program +
           " [--workdir DIR] [--units us|si] --match TARGET [--top N] [--range VMIN:VMAX]\n"
           "       SETUPFILE...\n"
           "       " +
           program +
           " [--workdir DIR] [--units us|si] --car CARFILE --corner C SETUPFILE\n"
           "\n"
           "Prints the curve that Plot stores as curve 1 for the damper set-up file SETUPFILE\n"
           "(as the Save button writes it), at the wheel. With several set-up files, one CSV\n"
           "with a leading setup column holding each file's path as given; one that cannot\n"
           "be read is named on the error stream and the others are still printed.\n"
           "\n"
           "  --workdir DIR   the working folder with the valving matrix, the bleed data and\n"
           "                  the main window's layout file (default: the current folder)\n"
           "  --units us|si   inches/s and lbs (us, the default) or m/s and N (si)\n"
           "  --export        print the 24-line block that Export appends to export.txt,\n"
           "                  instead of the CSV lines branch,velocity,force\n"
           "  --match TARGET  find the valves, springs and clicks whose curves come closest to\n"
           "                  the table TARGET (velocity, compression force, rebound force, at\n"
           "                  the wheel, as Import reads it), with the piston, shafts and motion\n"
           "                  ratio of each SETUPFILE; prints the CSV lines\n"
           "                  branch,rank,valve,spring,hs,ls,rms,max_difference (with a leading\n"
           "                  setup column when several set-up files are given)\n"
           "  --top N         list the best N per branch (default 10)\n"
           "  --range VMIN:VMAX  compare only at target velocities from VMIN to VMAX\n"
           "                  (needed with a car target)\n"
           "  --match car:CARFILE:C  take as TARGET the target forces of corner C (LF, RF, LR\n"
           "                  or RR) of the car file CARFILE, at 50 velocities evenly spread\n"
           "                  over --range above VMIN\n"
           "  --car CARFILE --corner C  add to the CSV lines the curve's damping ratio on\n"
           "                  corner C of the car file CARFILE: branch,velocity,force,\n"
           "                  damping_ratio (empty at 0 velocity)\n"
           "\n"
           "A target row has exactly three numbers; velocities are 0 or more and rebound forces\n"
           "negative, as plotted. A combination whose curve stops below the largest target\n"
           "velocity in the range is not ranked; how many, and how far the farthest reaches,\n"
           "is printed on the error stream. With several set-up files, one that cannot be read\n"
           "is named on the error stream and the others are still searched.\n"
           "\n"
           "Exit status: 0 done; 1 a file or value is wrong (nothing printed, or with several\n"
           "set-up files those that could be computed or searched); 2 the command line is\n"
           "wrong; 3 with --match, a branch that the target covers has no combination ranked.\n";
}

std::string curveCsv(const CurveRecord& record, const SampleRatios* ratios) {
    std::string out;
    csvChunks(rowsOf(record), ratios, csvChunk,
              [&](const char* piece, std::size_t size) { out.append(piece, size); });
    return out;
}

namespace {

void writeWheelCsv(const WheelRows& wheel, Output& out, const SampleRatios* ratios) {
    csvChunks(wheel, ratios, csvChunk,
              [&](const char* piece, std::size_t size) { out.write(piece, size); });
    out.flush();
}

// The set-up of `options` and what its curve needs of the working folder: the main window's
// item lists, the cells of the valving matrix that it uses and the bleed data.
struct CurveInputs {
    DamperSetup setup;
    ValvingMatrix matrix;
    BleedData bleedData;
};

CurveInputs curveInputs(const Options& o) {
    const SetupPopupItems items =
        SetupPopupItems::load(o.workdir / SetupPopupItems::layoutFileName());
    CurveInputs in{readDamperSetup(o.setupFile, items), {}, {}};
    // One curve needs one cell of each table of the valving matrix.
    const DamperSetup& s = in.setup;
    const ValvingCells cells{s.compressionValve.position, s.compressionSpring.position,
                             s.reboundValve.position, s.reboundSpring.position};
    in.matrix = loadValvingCells(o.workdir / ValvingMatrix::fileName, cells);
    in.bleedData = loadBleedData(o.workdir / BleedData::fileName);
    // Of every record read, one curve uses those of its high-speed and low-speed positions:
    // the others are let go before it is computed, so that its vectors take their memory
    // instead of pages not touched before (a set-up whose positions cannot be worked out
    // keeps them all, and its synthesis names the fault).
    try {
        const DataIndices i = dataIndices(s);
        in.matrix.compvel.keepOnly(i.compressionValve, i.compressionSpring, i.hsc);
        in.matrix.compforce.keepOnly(i.compressionValve, i.compressionSpring, i.hsc);
        in.matrix.rebvel.keepOnly(i.reboundValve, i.reboundSpring, i.hsr);
        in.matrix.rebforce.keepOnly(i.reboundValve, i.reboundSpring, i.hsr);
        in.bleedData.bleedvel.keepOnly({BleedData::referenceRecord, i.lsc, i.lsr});
        in.bleedData.bleedforce.keepOnly({BleedData::referenceRecord, i.lsc, i.lsr});
    } catch (const Error&) {
    }
    return in;
}

}  // namespace

void writeCurveCsv(const CurveRecord& record, Output& out, const SampleRatios* ratios) {
    writeWheelCsv(rowsOf(record), out, ratios);
}

CurveRecord curveRecord(const Options& o) {
    const CurveInputs in = curveInputs(o);
    return synthesizeCurve(in.matrix, in.bleedData, in.setup, 1, UnitFactors::of(o.siUnits));
}

std::string curveOutput(const Options& o) {
    const CurveRecord record = curveRecord(o);
    return o.exportBlock ? exportBlock(record, 1, o.siUnits) : curveCsv(record);
}

namespace {

// Several set-up files in one plain call: one CSV "setup,branch,velocity,force", the rows of
// each set-up's curve after its path as given. The working folder's files are read once, and
// of the valving matrix only the cells that the set-ups use. A set-up file that cannot be read
// or gives no curve is named on the error stream and the others are still printed; when none
// gives a curve, nothing is printed.
int writeSeveral(const Options& o, Output& out, Output& err) {
    const SetupPopupItems items =
        SetupPopupItems::load(o.workdir / SetupPopupItems::layoutFileName());
    std::vector<std::optional<DamperSetup>> setups;
    std::vector<std::string> failures(o.setupFiles.size());
    std::vector<ValvingCells> cells;
    for (std::size_t i = 0; i < o.setupFiles.size(); ++i) {
        try {
            const DamperSetup& setup =
                *setups.emplace_back(readDamperSetup(o.setupFiles[i], items));
            cells.push_back({setup.compressionValve.position, setup.compressionSpring.position,
                             setup.reboundValve.position, setup.reboundSpring.position});
        } catch (const Error& e) {
            setups.emplace_back();
            failures[i] = leftOutLine(o.setupFiles[i], e);
        }
    }
    const bool anySetup = !cells.empty();
    const ValvingMatrix matrix =
        anySetup ? loadValvingCells(o.workdir / ValvingMatrix::fileName, cells) : ValvingMatrix();
    const BleedData bleedData =
        anySetup ? loadBleedData(o.workdir / BleedData::fileName) : BleedData();
    const UnitFactors units = UnitFactors::of(o.siUnits);
    std::size_t longestPrefix = 0;
    std::vector<std::string> prefixes(setups.size());
    for (std::size_t i = 0; i < setups.size(); ++i) {
        appendField(prefixes[i], o.setupFiles[i].string());
        prefixes[i] += ',';
        longestPrefix = std::max(longestPrefix, prefixes[i].size());
    }
    // The curves are computed on the other processors a few set-ups ahead, while this thread
    // writes them in the order given, each set-up's rows (or the line naming its fault) in its
    // place, through one piece of memory used again and again.
    struct SetupCurve {
        std::optional<WheelCurve> curve;
        std::string failure;
    };
    const auto compute = [&](std::size_t i) {
        SetupCurve made;
        if (!setups[i]) {
            made.failure = failures[i];
            return made;
        }
        try {
            made.curve = synthesizeWheelCurve(matrix, bleedData, *setups[i], units);
        } catch (const std::exception& e) {
            made.failure = leftOutLine(o.setupFiles[i], e);
        }
        return made;
    };
    // One helper per processor, none on a machine with one. Writing a curve takes about half
    // as long as computing it, so beyond a few helpers the writing sets the pace and more
    // would only hold more curves in memory.
    constexpr unsigned mostHelpers = 4;
    const unsigned processors = std::thread::hardware_concurrency();
    const unsigned helpers = processors > 1 ? std::min(processors, mostHelpers) : 0;
    ResultsInOrder<SetupCurve, decltype(compute)> curves(setups.size(), helpers,
                                                         2 * std::size_t(helpers), compute);
    CsvPiece piece(csvChunk, longestPrefix);
    const auto write = [&](const char* text, std::size_t size) { out.write(text, size); };
    int status = exitOk;
    bool printed = false;
    for (std::size_t i = 0; i < setups.size(); ++i) {
        const SetupCurve computed = curves.next();
        const std::optional<WheelCurve>& record = computed.curve;
        if (!record) {
            out.flush();
            err.write(std::string(program) + ": " + computed.failure);
            status = exitFailure;
            continue;
        }
        csvRows(rowsOf(*record), nullptr, prefixes[i],
                printed ? std::string_view() : "setup,branch,velocity,force\n", piece, write);
        printed = true;
    }
    out.flush();
    return status;
}

// What the command prints, computed whole before anything is written, so that a failure
// prints nothing. The CSV of a curve is written piece by piece from its record. Returns the
// exit status; --match may have lines for the error stream.
int writeOutput(const Options& o, Output& out, Output& err) {
    if (o.match()) {
        const MatchOutput m = matchOutput(o);
        out.write(m.csv);
        out.flush();
        std::size_t from = 0;
        for (std::size_t end = m.notes.find('\n'); end != std::string::npos;
             from = end + 1, end = m.notes.find('\n', from)) {
            err.write(std::string(program) + ": " + m.notes.substr(from, end + 1 - from));
        }
        return m.status;
    }
    if (o.exportBlock) {
        const std::string text = curveOutput(o);
        out.write(text);
        out.flush();
    } else if (o.setupFiles.size() > 1) {
        return writeSeveral(o, out, err);
    } else if (o.car()) {
        const CurveRecord record = curveRecord(o);
        const SampleRatios ratios = curveRatios(o, record);
        writeCurveCsv(record, out, &ratios);
    } else {
        // Of the record only the wheel curve is printed: only that is made.
        const CurveInputs in = curveInputs(o);
        const WheelCurve wheel =
            synthesizeWheelCurve(in.matrix, in.bleedData, in.setup, UnitFactors::of(o.siUnits));
        writeWheelCsv(rowsOf(wheel), out, nullptr);
    }
    return exitOk;
}

}  // namespace

bool computesOneCurve(const std::vector<std::string>& args) {
    try {
        const Options o = parseArguments(args);
        return !o.help && !o.match();
    } catch (const UsageError&) {
        return false;
    }
}

void DescriptorOutput::write(const char* text, std::size_t size) {
    while (good_ && size > 0) {
        const ::ssize_t n = ::write(descriptor_, text, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            good_ = false;
            break;
        }
        text += n;
        size -= std::size_t(n);
    }
}

int run(const std::vector<std::string>& args, Output& out, Output& err) {
    Options options;
    try {
        options = parseArguments(args);
    } catch (const UsageError& e) {
        err.write(std::string(program) + ": " + e.message + "\n" + usage());
        err.flush();
        return exitUsage;
    }
    if (options.help) {
        out.write(usage());
        out.flush();
        return out.good() ? exitOk : exitFailure;
    }
    int status = exitOk;
    try {
        status = writeOutput(options, out, err);
    } catch (const std::exception& e) {
        err.write(std::string(program) + ": " + shownMessage(e.what()) + "\n");
        err.flush();
        return exitFailure;
    }
    if (!out.good()) {
        err.write(std::string(program) + ": the output could not be written.\n");
        err.flush();
        return exitFailure;
    }
    err.flush();
    return status;
}

namespace {

// A C++ stream as the command's output.
class StreamOutput final : public Output {
public:
    explicit StreamOutput(std::ostream& stream) : stream_(stream) {}
    void write(const char* text, std::size_t size) override {
        stream_.write(text, std::streamsize(size));
    }
    using Output::write;
    void flush() override { stream_.flush(); }
    bool good() const override { return !stream_.fail(); }

private:
    std::ostream& stream_;
};

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    StreamOutput streamOut(out), streamErr(err);
    return run(args, streamOut, streamErr);
}

}  // namespace kav::curvecmd
