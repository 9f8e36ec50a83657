/*
 * Turns a stored curve into a block of tab-separated text and adds it to the end of an existing
 * file. exportBlock recomputes the wheel curve, reads both branches at 20 fixed velocities and
 * either returns the complete text or throws with the reason for each branch that falls short.
 * appendExportBlock knows nothing of curves: it writes the finished text and, when the write
 * fails, tries to cut the file back to its former length. chosenCurveNumber stands apart and turns
 * typed text into a curve number counted from 1.
 */
#include "core/formats/export_block.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/message_text.h"
#include "core/synthesis/curve_sampling.h"
#include "core/text/shown_text.h"

namespace kav {

namespace {

using Samples = std::array<double, 20>;

// Ascending order matters: shortfall names the last entry as the velocity a branch has to exceed.
// The two tables are round numbers in their own units, not conversions of each other: the fifth
// entry is 1 inch/s here and 0.02 m/s below, while 1 inch/s is 0.0254 m/s.
constexpr Samples usVelocities = {0,   0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.25,
                                  2.5, 2.75, 3,   3.5,  4, 4.5,  5,   6,    8, 10};
constexpr Samples siVelocities = {0,    0.005, 0.01, 0.015, 0.02, 0.025, 0.03, 0.035, 0.04, 0.05,
                                  0.06, 0.07,  0.08, 0.09,  0.1,  0.125, 0.15, 0.175, 0.2,  0.25};

// printf("%.<decimals>f") as in the C locale, whatever locale the process runs in.
std::string fixed(double value, int decimals) {
    // Room for the largest double, which has 309 digits before the point, with its sign, the point
    // and the 3 or 5 decimals used here.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

// A velocity in a message: three decimals as in the export (7.970), but at most six
// significant digits, so that a velocity of 1e300 or 0.000256 reads as such.
std::string shownVelocity(double value) {
    const double magnitude = std::fabs(value);
    // A NaN fails these comparisons and goes to messageNumber, as do sizes that three decimals
    // would garble: 0.000256 would read 0.000.
    return magnitude == 0.0 || (magnitude >= 0.001 && magnitude < 1000.0) ? fixed(value, 3)
                                                                          : messageNumber(value);
}

// The force of one branch at every sampling velocity; none when some velocity has no sample
// above it.
std::optional<Samples> sampleBranch(const Vector& velocity, const Vector& force,
                                    const Samples& at) {
    Samples out{};
    for (std::size_t k = 0; k < at.size(); ++k) {
        const std::optional<double> f = forceAtFirstSampleAbove(velocity, force, at[k]);
        // One missing force refuses the whole branch, so a block with fewer than 20 rows cannot
        // arise.
        if (!f) {
            return std::nullopt;
        }
        out[k] = *f;
    }
    return out;
}

std::string shortfall(const char* branch, const Vector& velocity, const Vector& force,
                      bool siUnits) {
    const std::size_t n = velocity.size() < force.size() ? velocity.size() : force.size();
    std::string text = std::string(" Its ") + branch + " branch ";
    if (n == 0) {
        return text + "has no samples.";
    }
    double largest = velocity[0];
    for (std::size_t i = 1; i < n; ++i) {
        // fmax passes over a NaN when its other argument is a number.
        largest = std::fmax(largest, velocity[i]);
    }
    // A sample at exactly this velocity is not enough: the force for 10 inches/s is taken from a
    // sample above 10.
    const double needed = exportVelocities(siUnits).back();
    const char* unit = velocityUnit(siUnits ? UnitSystem::SI : UnitSystem::US);
    return text + "reaches only " + shownVelocity(largest) + " " + unit +
           " at the wheel; the export needs a sample above " + shownVelocity(needed) + " " + unit +
           ".";
}

void appendRows(std::string& block, const Samples& v, const Samples& c, const Samples& r) {
    for (std::size_t k = 0; k < v.size(); ++k) {
        block += fixed(v[k], 3) + '\t' + fixed(c[k], 5) + '\t' + fixed(r[k], 5) + '\n';
    }
}

}  // namespace

const std::array<double, 20>& exportVelocities(bool siUnits) {
    return siUnits ? siVelocities : usVelocities;
}

std::string exportBlock(const CurveRecord& record, std::size_t curveNumber, bool siUnits) {
    const WheelCurve w = wheelCurve(record, UnitFactors::of(siUnits));
    const Samples& at = exportVelocities(siUnits);
    // Both branches are sampled before either is judged, so one message can name both shortfalls.
    const auto comp = sampleBranch(w.compression_velocity, w.compression_force, at);
    const auto reb = sampleBranch(w.rebound_velocity, w.rebound_force, at);
    if (!comp || !reb) {
        std::string message = "Curve " + std::to_string(curveNumber) + " cannot be exported in " +
                              (siUnits ? "SI" : "US") + " units.";
        if (!comp) {
            message +=
                shortfall("compression", w.compression_velocity, w.compression_force, siUnits);
        }
        if (!reb) {
            message += shortfall("rebound", w.rebound_velocity, w.rebound_force, siUnits);
        }
        throw Error(message);
    }
    std::string block = "\n   " + record.curveID1 + "\n   " + record.curveID2 + "\n\n";
    appendRows(block, at, *comp, *reb);
    return block;
}

namespace {

[[noreturn]] void failAppend(const std::filesystem::path& file, const char* doing, int error) {
    throw Error("The export file " + shownPath(file) + " could not be " + doing + ": " +
                std::strerror(error) + ". Nothing was exported.");
}

}  // namespace

void appendExportBlock(const std::filesystem::path& exportFile, std::string_view block) {
    // "r+b" opens an existing file only: the export file is never created here.
    std::FILE* file = std::fopen(exportFile.c_str(), "r+b");
    if (file == nullptr) {
        if (errno == ENOENT) {
            throw Error("The export file " + shownPath(exportFile) +
                        " does not exist. Curves are appended to an existing export file; "
                        "create an empty file of that name to export.");
        }
        failAppend(exportFile, "opened for appending", errno);
    }
    // setvbuf has to come before any other operation on the stream.
    std::setvbuf(file, nullptr, _IONBF, 0);  // the block goes out in one write
    // The mode r+b starts at the beginning of the file, where a write would overwrite earlier
    // exports.
    if (std::fseek(file, 0, SEEK_END) != 0) {
        // Kept now, since fclose may change errno.
        const int error = errno;
        std::fclose(file);
        failAppend(exportFile, "opened for appending", error);
    }
    const long sizeBefore = std::ftell(file);
    // Cleared so that a value found after the write does not stem from an earlier call.
    errno = 0;
    bool ok = std::fwrite(block.data(), 1, block.size(), file) == block.size();
    int error = errno;
    // fclose stands first so that the file is closed even after a short write; a failing close
    // counts as a failed write.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        // The reason left by the write comes first, then that of the close; EIO is used when
        // neither left one.
        error = error != 0 ? error : (errno != 0 ? errno : EIO);
        // ftell gives -1 on failure; the old length is then unknown and the file is not cut.
        if (sizeBefore >= 0) {
            std::error_code ignored;  // take back a partly written block
            std::filesystem::resize_file(exportFile, static_cast<std::uintmax_t>(sizeBefore),
                                         ignored);
        }
        failAppend(exportFile, "written", error);
    }
}

void exportCurveToFile(const std::filesystem::path& exportFile, const CurveRecord& record,
                       std::size_t curveNumber, bool siUnits) {
    appendExportBlock(exportFile, exportBlock(record, curveNumber, siUnits));
}

std::size_t chosenCurveNumber(std::string_view text, std::size_t storedCurves,
                              std::string_view purpose) {
    const std::string plotted = storedCurves == 0 ? std::string("no curves are plotted")
                                : storedCurves == 1
                                    ? std::string("1 curve is plotted")
                                    : std::to_string(storedCurves) + " curves are plotted";
    const std::optional<double> value = parseNumber(text);
    // A NaN differs from its own floor and is refused here. Infinity passes and is caught by the
    // comparison with storedCurves.
    if (!value || *value != std::floor(*value) || *value < 1) {
        throw Error("'" + quoteExcerpt(text) + "' is not a curve number: the curve to " +
                    std::string(purpose) + " is chosen by a whole number from 1 (" + plotted +
                    ").");
    }
    if (*value > static_cast<double>(storedCurves)) {
        // Below 1e15 the whole number fits a long long; a larger one, such as 1e20, could overflow
        // the conversion and is quoted from the typed text.
        const std::string number =
            *value < 1e15 ? std::to_string(static_cast<long long>(*value)) : quoteExcerpt(text);
        throw Error("Curve " + number + " is not stored: " + plotted + ".");
    }
    return static_cast<std::size_t>(*value);
}

}  // namespace kav
