#include "kavplm-curve/match_command.h"

#include <cstddef>
#include <vector>

#include "core/analysis/setup_finder.h"
#include "core/error.h"
#include "core/file_bytes.h"
#include "core/formats/finder_request.h"
#include "core/formats/setup_items.h"
#include "core/formats/text_table.h"
#include "core/formats/valving_files.h"
#include "core/synthesis/valving_data.h"
#include "kavplm-curve/car_command.h"

namespace kav::curvecmd {

namespace {

// A CSV field: quoted, with doubled quotes, when it holds a comma, a quote or a line break.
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

FinderTarget readTarget(const Options& o) {
    if (o.matchCar()) {
        return carTarget(o);
    }
    const std::string source = "The target file " + o.matchTarget.string();
    const FinderTarget t = targetOfTable(readImportTable(readFileBytes(o.matchTarget), source));
    if (targetInRange(t.compression, o.minVelocity, o.maxVelocity).empty()) {
        throw Error(source + " has no velocity inside the range of --range.");
    }
    return t;
}

void appendRows(std::string& out, const std::string* setup, const char* branch,
                const BranchFinding& finding, const BranchPopups& items) {
    for (std::size_t rank = 0; rank < finding.best.size(); ++rank) {
        const FoundCombination& c = finding.best[rank];
        if (setup != nullptr) {
            appendField(out, *setup);
            out += ',';
        }
        out += branch;
        out += ',' + std::to_string(rank + 1) + ',';
        for (const auto* item :
             {&items.valves[std::size_t(c.valve - 1)], &items.springs[std::size_t(c.spring - 1)],
              &items.highSpeed[std::size_t(c.highSpeed - 1)],
              &items.lowSpeed[std::size_t(c.lowSpeed - 1)]}) {
            appendField(out, *item);
            out += ',';
        }
        appendNumber(out, c.rms);
        out += ',';
        appendNumber(out, c.maxDifference);
        out += '\n';
    }
}

}  // namespace

std::string matchOutput(const Options& o) {
    const FinderTarget target = readTarget(o);
    const SetupPopupItems items =
        SetupPopupItems::load(o.workdir / SetupPopupItems::layoutFileName());
    const ValvingMatrix matrix = loadValvingMatrix(o.workdir / ValvingMatrix::fileName);
    const BleedData bleedData = loadBleedData(o.workdir / BleedData::fileName);
    const bool several = o.setupFiles.size() > 1;
    std::string out = several ? "setup," : "";
    out += "branch,rank,valve,spring,hs,ls,rms,max_difference\n";
    for (const std::filesystem::path& file : o.setupFiles) {
        const DamperSetup setup = readDamperSetup(file, items);
        const FinderRequest r =
            finderRequest(items, setup, o.siUnits ? UnitSystem::SI : UnitSystem::US, target,
                          o.minVelocity, o.maxVelocity, o.top);
        const FinderResult found = findSetups(matrix, bleedData, r);
        const std::string name = file.filename().string();
        appendRows(out, several ? &name : nullptr, "compression", found.compression, r.compression);
        appendRows(out, several ? &name : nullptr, "rebound", found.rebound, r.rebound);
    }
    return out;
}

}  // namespace kav::curvecmd
