/*
 * Ranks valving combinations against a target curve for one or more set-up files and gathers CSV
 * rows, notes and an exit status. The target and the working folder's data are read once, before
 * the loop, and shared unchanged by every search. Each set-up file then goes through reading,
 * request, search and formatting, adding to one common result. With several files, one that fails
 * becomes a note and the loop goes on; a lone file's error reaches the caller.
 */
#include "kavplm-curve/match_command.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/analysis/finder_report.h"
#include "core/analysis/setup_finder.h"
#include "core/error.h"
#include "core/file_bytes.h"
#include "core/formats/finder_request.h"
#include "core/formats/setup_items.h"
#include "core/formats/text_table.h"
#include "core/formats/valving_files.h"
#include "core/synthesis/valving_data.h"
#include "core/text/shown_text.h"
#include "kavplm-curve/car_command.h"

namespace kav::curvecmd {

namespace {

FinderTarget readTarget(const Options& o) {
    if (o.matchCar()) {
        return carTarget(o);
    }
    const std::string source = "The target file " + o.matchTarget.string();
    const FinderTarget t = readTargetTable(readFileBytes(o.matchTarget), source);
    if (targetInRange(t.compression, o.minVelocity, o.maxVelocity).empty()) {
        throw Error(source + " has no velocity inside the range of --range.");
    }
    return t;
}

// A null `setup` leaves out the first column, so it must be null exactly when the header has no
// "setup" column. An empty `finding.best` adds no rows.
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
        // The combination's item numbers count from 1: valve 1 is `items.valves[0]`. A 0 here
        // would wrap to a huge index.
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

// One line about a branch that left combinations out for reach or ranked none; empty when
// neither.
std::string branchNote(const BranchFinding& f, const char* branch, UnitSystem units, double low) {
    std::string line = reachNote(f, branch, units, low);
    // The reach note comes first because it already lists the other skip reasons. A branch without
    // target points gets no note for ranking nothing.
    if (line.empty() && f.targetPoints > 0 && f.ranked == 0) {
        line =
            std::string("no ") + branch + " combination is ranked: " + otherSkipReasons(f.skipped);
    }
    return line.empty() ? line : line + "\n";
}

struct WorkingData {
    SetupPopupItems items;
    ValvingMatrix matrix;
    BleedData bleedData;
};

// The rows and notes of one set-up file into `m`.
void matchSetup(const Options& o, const WorkingData& d, const FinderTarget& target,
                const std::filesystem::path& file, bool several, MatchOutput& m) {
    const UnitSystem units = o.siUnits ? UnitSystem::SI : UnitSystem::US;
    const DamperSetup setup = readDamperSetup(file, d.items);
    const FinderRequest r =
        finderRequest(d.items, setup, units, target, o.minVelocity, o.maxVelocity, o.top);
    // Reading and searching come before the first append, so a file that throws there leaves no
    // partial rows in the shared CSV.
    const FinderResult found = findSetups(d.matrix, d.bleedData, r);
    const std::string name = file.string();
    appendRows(m.csv, several ? &name : nullptr, "compression", found.compression, r.compression);
    appendRows(m.csv, several ? &name : nullptr, "rebound", found.rebound, r.rebound);
    // Without --range the lower end is -1e300; raising it to 0 lets the suggested range read like
    // "0:15.96".
    const double low = std::max(o.minVelocity, 0.0);
    for (const auto& [finding, branch] :
         {std::pair{&found.compression, "compression"}, std::pair{&found.rebound, "rebound"}}) {
        if (const std::string note = branchNote(*finding, branch, units, low); !note.empty()) {
            m.notes += (several ? shownText(name) + ": " : std::string()) + note;
        }
        // Only a status still at exitOk is changed, so an earlier file's exitFailure is kept. In
        // the other order, a later failure replaces exitNothingRanked.
        if (finding->targetPoints > 0 && finding->ranked == 0 && m.status == exitOk) {
            m.status = exitNothingRanked;
        }
    }
}

}  // namespace

std::string reachNote(const BranchFinding& f, const char* branch, UnitSystem units, double low) {
    std::string line = reachLine(f, branch, units);
    if (line.empty()) {
        return line;
    }
    // With `low` 0 and a farthest reach shown as 15.96, this adds "; --range 0:15.96 ranks them".
    line += "; --range ";
    appendNumber(line, low);
    line += ':';
    line += reachText(f.farthestReach);
    line += " ranks them";
    if (const std::string others = otherSkipReasons(f.skipped); !others.empty()) {
        line += "; left out besides: " + others;
    }
    return line;
}

MatchOutput matchOutput(const Options& o) {
    const FinderTarget target = readTarget(o);
    SetupPopupItems items = SetupPopupItems::load(o.workdir / SetupPopupItems::layoutFileName());
    const WorkingData d{std::move(items), loadValvingMatrix(o.workdir / ValvingMatrix::fileName),
                        loadBleedData(o.workdir / BleedData::fileName)};
    const bool several = o.setupFiles.size() > 1;
    MatchOutput m;
    m.csv = several ? "setup," : "";
    m.csv += "branch,rank,valve,spring,hs,ls,rms,max_difference\n";
    std::size_t searched = 0;
    for (const std::filesystem::path& file : o.setupFiles) {
        try {
            matchSetup(o, d, target, file, several, m);
            ++searched;
        } catch (const Error& e) {
            if (!several) {
                throw;
            }
            // One bad set-up file of many: named, and the others are still searched.
            m.notes += leftOutLine(file, e);
            m.status = exitFailure;
        }
    }
    // When no file was searched the header goes too, leaving the CSV empty rather than a table
    // without rows.
    if (searched == 0) {
        m.csv.clear();
    }
    return m;
}

}  // namespace kav::curvecmd
