#include "kavplm-curve/curve_command.h"

#include <array>
#include <charconv>
#include <exception>
#include <optional>
#include <ostream>

#include "core/damper_synthesis.h"
#include "core/error.h"
#include "core/export_block.h"
#include "core/formats/setup_items.h"
#include "core/shown_text.h"
#include "core/valving_data.h"

namespace kav::curvecmd {

namespace {

constexpr const char* program = "kavplm-curve";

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

// Appends "%.17g" of `value`: 17 significant digits, trailing zeros dropped, whatever the
// locale.
void appendNumber(std::string& out, double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 17);
    out.append(buffer.data(), result.ptr);
}

void appendBranch(std::string& out, const char* branch, const Vector& velocity,
                  const Vector& force) {
    for (std::size_t i = 0; i < velocity.size() && i < force.size(); ++i) {
        out += branch;
        out += ',';
        appendNumber(out, velocity[i]);
        out += ',';
        appendNumber(out, force[i]);
        out += '\n';
    }
}

}  // namespace

Options parseArguments(const std::vector<std::string>& args) {
    Options o;
    bool workdirSeen = false, unitsSeen = false, exportSeen = false, onlyFiles = false;
    std::vector<std::string> files;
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
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    if (o.help) {
        return o;
    }
    if (files.size() != 1) {
        throw UsageError{files.empty() ? "the set-up file is missing"
                                       : "only one set-up file can be given"};
    }
    o.setupFile = files.front();
    return o;
}

std::string usage() {
    return std::string("usage: ") + program +
           " [--workdir DIR] [--units us|si] [--export] SETUPFILE\n"
           "\n"
           "Prints the curve that Plot stores as curve 1 for the damper set-up file SETUPFILE\n"
           "(as the Save button writes it), at the wheel.\n"
           "\n"
           "  --workdir DIR   the working folder with the valving matrix, the bleed data and\n"
           "                  the main window's layout file (default: the current folder)\n"
           "  --units us|si   inches/s and lbs (us, the default) or m/s and N (si)\n"
           "  --export        print the 24-line block that Export appends to export.txt,\n"
           "                  instead of the CSV lines branch,velocity,force\n";
}

std::string curveCsv(const CurveRecord& record) {
    std::string out = "branch,velocity,force\n";
    out.reserve(out.size() +
                48 * (record.compression_velocity.size() + record.rebound_velocity.size()));
    appendBranch(out, "compression", record.compression_velocity, record.compression_force);
    appendBranch(out, "rebound", record.rebound_velocity, record.rebound_force);
    return out;
}

std::string curveOutput(const Options& o) {
    const SetupPopupItems items =
        SetupPopupItems::load(o.workdir / SetupPopupItems::layoutFileName);
    const DamperSetup setup = readDamperSetup(o.setupFile, items);
    const ValvingMatrix matrix = ValvingMatrix::load(o.workdir / ValvingMatrix::fileName);
    const BleedData bleedData = BleedData::load(o.workdir / BleedData::fileName);
    const CurveRecord record =
        synthesizeCurve(matrix, bleedData, setup, 1, UnitFactors::of(o.siUnits));
    return o.exportBlock ? exportBlock(record, 1, o.siUnits) : curveCsv(record);
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    try {
        options = parseArguments(args);
    } catch (const UsageError& e) {
        err << program << ": " << e.message << "\n" << usage();
        return exitUsage;
    }
    if (options.help) {
        out << usage();
        return out.flush() ? exitOk : exitFailure;
    }
    std::string text;
    try {
        text = curveOutput(options);
    } catch (const std::exception& e) {
        err << program << ": " << shownMessage(e.what()) << "\n";
        return exitFailure;
    }
    if (!out.write(text.data(), std::streamsize(text.size())).flush()) {
        err << program << ": the output could not be written.\n";
        return exitFailure;
    }
    return exitOk;
}

}  // namespace kav::curvecmd
