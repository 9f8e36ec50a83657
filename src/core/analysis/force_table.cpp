/*
 * Tabulates each stored curve's forces at a fixed set of comparison velocities and formats them as
 * cells, tab-separated text or CSV. forceTable takes the numbers from the records once; the
 * functions after it read the resulting table, so changes against a baseline and damping ratios
 * are derived on demand without touching the records. A missing force travels as an empty optional
 * through percentChange and the ratios and ends as an empty cell. Headings and rows are built by
 * separate helpers that must add their groups in the same order.
 */
#include "core/analysis/force_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>

#include "core/analysis/target_score.h"
#include "core/text/decimal_text.h"

namespace kav {

namespace {

// Result i belongs to comparison velocity i; the headings, changes and ratios rely on this same
// order.
ForcesAtVelocities forcesOf(const Vector& velocity, const Vector& force, UnitSystem system) {
    ForcesAtVelocities out;
    const auto velocities = comparisonVelocities(system);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = forceAtVelocity(velocity, force, velocities[i]);
    }
    return out;
}

// One decimal, independent of the C locale; a change gets its sign ("+4.2"). A value that
// rounds to zero is "0.0", never "-0.0".
std::string oneDecimal(double value, bool signed_) {
    // The largest double has 309 digits before the point, so 512 characters hold it with its sign
    // and decimal.
    std::array<char, 512> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, 1);
    std::string text(buffer.data(), ec == std::errc() ? end : buffer.data());
    // A value such as -0.04 is written as -0.0, so the test has to look at the rounded text and
    // not at the value.
    if (text == "-0.0") {
        return "0.0";
    }
    if (signed_ && text != "0.0" && text.front() != '-') {
        text.insert(text.begin(), '+');
    }
    return text;
}

std::string cellOf(const std::optional<double>& value, bool signed_ = false) {
    return value ? oneDecimal(*value, signed_) : std::string();
}

// Looks up by the curve's own number, not by position, and gives null when the number is absent.
// The pointer leads into `table` and holds as long as its curve list is unchanged.
const ForceTableCurve* curveNumbered(const ForceTable& table, int number) {
    const auto it = std::find_if(table.curves.begin(), table.curves.end(),
                                 [number](const ForceTableCurve& c) { return c.number == number; });
    return it == table.curves.end() ? nullptr : &*it;
}

void addColumns(std::vector<std::string>& header, const ForceTable& table, std::string_view what,
                std::string_view unit, std::string_view headerBreak) {
    for (double v : comparisonVelocities(table.system)) {
        header.push_back(std::string(what) + std::string(headerBreak) + decimalText(v, 6) + " " +
                         velocityUnit(table.system) + std::string(headerBreak) + "(" +
                         std::string(unit) + ")");
    }
}

void addForces(std::vector<std::string>& row, const ForcesAtVelocities& forces) {
    for (const std::optional<double>& f : forces) {
        row.push_back(cellOf(f));
    }
}

void addChanges(std::vector<std::string>& row, const ForcesAtVelocities& forces,
                const ForcesAtVelocities* baseline) {
    for (std::size_t i = 0; i < forces.size(); ++i) {
        // Without a baseline the cells are still added, empty, so that the row stays as wide as
        // the header.
        row.push_back(baseline ? cellOf(percentChange(forces[i], (*baseline)[i]), true) : "");
    }
}

// What joins a label's two lines: a line break where the titles break lines, else spaces.
std::string_view labelBreak(std::string_view headerBreak) {
    // Only a plain newline counts as breaking lines; any other heading break joins the label with
    // four spaces.
    return headerBreak == "\n" ? "\n" : "    ";
}

// Lines of fields joined by `separator`, each field made safe by `field`.
template <class Field>
std::string joinedLines(const ForceTable& table, int baseline, char separator, Field field) {
    const ForceTableCells cells = forceTableCells(table, baseline);
    // The note is passed through `field` as well: it contains commas, which in CSV would otherwise
    // spread it over several columns.
    std::string text = field(forceTableNote(table, baseline)) + "\n";
    auto addLine = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i != 0) {
                text += separator;
            }
            text += field(fields[i]);
        }
        text += "\n";
    };
    addLine(cells.header);
    for (const std::vector<std::string>& row : cells.rows) {
        addLine(row);
    }
    return text;
}

std::string tabSafe(const std::string& text) {
    std::string out = text;
    // Each tab or line-break character becomes one space, so a label cannot start a new column or
    // line.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string out = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: the text a,"b" becomes "a,""b""".
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

}  // namespace

ForceTable forceTable(const std::vector<CurveRecord>& plotdata, int counter, UnitSystem system) {
    ForceTable table;
    table.system = system;
    const UnitFactors units = UnitFactors::of(system);
    // A counter of 1 or less gives no curves, since the loop then never starts, and a counter
    // beyond the list is held to the list's length.
    const int stored = std::min(counter - 1, int(plotdata.size()));
    for (int number = 1; number <= stored; ++number) {
        const CurveRecord& record = plotdata[std::size_t(number - 1)];
        const WheelCurve wheel = wheelCurve(record, units);
        table.curves.push_back(
            {number, record.curveID1,
             forcesOf(wheel.compression_velocity, wheel.compression_force, system),
             forcesOf(wheel.rebound_velocity, wheel.rebound_force, system), record.curveID2, "",
             false});
    }
    return table;
}

std::string forceTableLabel(const ForceTableCurve& curve, std::string_view lineBreak) {
    std::string text = curve.hidden ? "(hidden) " : "";
    // A user name replaces both stored labels, though the hidden mark stays in front of it.
    if (!curve.userName.empty()) {
        return text + curve.userName;
    }
    text += curve.label;
    // Leading spaces of the second label are dropped, and one that is empty or made up of spaces
    // adds no line.
    const std::size_t start = curve.secondLabel.find_first_not_of(' ');
    if (start != std::string::npos) {
        text += std::string(lineBreak) + curve.secondLabel.substr(start);
    }
    return text;
}

std::optional<double> percentChange(std::optional<double> value, std::optional<double> baseline) {
    if (!value || !baseline || *baseline == 0.0) {
        return std::nullopt;
    }
    // Dividing by the signed baseline makes a stronger force a positive change in rebound too:
    // -120 against -100 gives -20 / -100 * 100 = 20.
    return (*value - *baseline) / *baseline * 100.0;
}

ForceTableCells forceTableCells(const ForceTable& table, int baseline,
                                std::string_view headerBreak) {
    ForceTableCells cells;
    cells.header = {"Curve", "Label"};
    const char* force = forceUnit(table.system);
    // These four groups and the four add calls in the loop below must keep the same order, or
    // numbers land under the wrong heading.
    addColumns(cells.header, table, "Compression", force, headerBreak);
    addColumns(cells.header, table, "Rebound", force, headerBreak);
    addColumns(cells.header, table, "Compression change", "%", headerBreak);
    addColumns(cells.header, table, "Rebound change", "%", headerBreak);
    // Null when no curve has the baseline number; the forces are then shown with empty changes.
    const ForceTableCurve* base = curveNumbered(table, baseline);
    const std::string_view lineBreak = labelBreak(headerBreak);
    for (const ForceTableCurve& c : table.curves) {
        std::vector<std::string> row{std::to_string(c.number), forceTableLabel(c, lineBreak)};
        addForces(row, c.compression);
        addForces(row, c.rebound);
        addChanges(row, c.compression, base ? &base->compression : nullptr);
        addChanges(row, c.rebound, base ? &base->rebound : nullptr);
        cells.rows.push_back(std::move(row));
    }
    return cells;
}

std::string forceTableNote(const ForceTable& table, int baseline) {
    const auto v = comparisonVelocities(table.system);
    std::string velocities;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The separator goes in front of each velocity but the first, with the word before the
        // last: three velocities read as a, b and c.
        velocities += i == 0 ? "" : i + 1 == v.size() ? " and " : ", ";
        velocities += decimalText(v[i], 6);
    }
    return std::string("Forces at the wheel in ") + forceUnit(table.system) + " at " + velocities +
           " " + velocityUnit(table.system) +
           ", interpolated linearly between samples; rebound forces negative, as plotted; "
           "changes in % against curve " +
           std::to_string(baseline) +
           ". An empty force: the curve does not reach that velocity; an empty change: that "
           "force or the baseline's is empty or zero.";
}

std::string forceTableTabSeparated(const ForceTable& table, int baseline) {
    return joinedLines(table, baseline, '\t', tabSafe);
}

std::string forceTableCsv(const ForceTable& table, int baseline) {
    return joinedLines(table, baseline, ',', csvField);
}

namespace {

RatiosAtVelocities ratiosOf(const ForcesAtVelocities& forces, UnitSystem system, double cCrit) {
    const UnitFactors units = UnitFactors::of(system);
    const auto velocities = comparisonVelocities(system);
    RatiosAtVelocities out;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The table holds display units, so the force is multiplied back to N and the velocity
        // divided back to m/s before the ratio is taken. A missing force leaves the ratio empty.
        if (forces[i]) {
            out[i] = dampingRatio(*forces[i] * units.force, velocities[i] / units.velocity, cCrit);
        }
    }
    return out;
}

// A ratio with two decimals ("0.70"), independent of the C locale.
std::string twoDecimals(double value) {
    std::array<char, 512> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, 2);
    return std::string(buffer.data(), ec == std::errc() ? end : buffer.data());
}

void addRatios(std::vector<std::string>& row, const RatiosAtVelocities& ratios) {
    for (const std::optional<double>& r : ratios) {
        row.push_back(r ? twoDecimals(*r) : std::string());
    }
}

}  // namespace

std::vector<ForceTableRatios> forceTableRatios(const ForceTable& table, const CornerModel& corner) {
    // Depends on the corner and not on the curve, so it is worked out once for the whole table.
    const double cCrit = criticalDamping(corner);
    std::vector<ForceTableRatios> out;
    for (const ForceTableCurve& c : table.curves) {
        out.push_back({c.number, ratiosOf(c.compression, table.system, cCrit),
                       ratiosOf(c.rebound, table.system, cCrit)});
    }
    return out;
}

ForceTableCells forceTableRatioCells(const ForceTable& table, const CornerModel& corner,
                                     Corner cornerShown, std::string_view headerBreak) {
    ForceTableCells cells;
    cells.header = {"Curve", "Label"};
    // The corner's name goes where the unit stands in the headings, so each ratio column tells
    // which corner it belongs to.
    const std::string unit = std::string("ratio ") + cornerName(cornerShown);
    addColumns(cells.header, table, "Compression", unit, headerBreak);
    addColumns(cells.header, table, "Rebound", unit, headerBreak);
    const std::vector<ForceTableRatios> ratios = forceTableRatios(table, corner);
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        // forceTableRatios returns one entry per curve in table order, so index i means the same
        // curve in both lists.
        std::vector<std::string> row{std::to_string(ratios[i].number),
                                     forceTableLabel(table.curves[i], labelBreak(headerBreak))};
        addRatios(row, ratios[i].compression);
        addRatios(row, ratios[i].rebound);
        cells.rows.push_back(std::move(row));
    }
    return cells;
}

}  // namespace kav
