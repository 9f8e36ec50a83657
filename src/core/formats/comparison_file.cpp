/*
 * Turns a Comparison into file text and back, and reads and replaces the files that hold it. The
 * JSON layout is left to comparison_json; the limits on counts, sizes, colours and positions are
 * kept here. Writing runs the limits and then the UTF-8 check before any text is made, while
 * reading parses first and then runs the limits alone. The first broken rule throws an Error that
 * names its place by a path such as curves[0].note, and the two file functions put the file's name
 * around it.
 */
#include "core/formats/comparison_file.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/formats/comparison_json.h"
#include "core/formats/json_value.h"
#include "core/whole_file.h"

namespace kav {

namespace {

// ---------------------------------------------------------------------------------------
// The rules a comparison keeps, checked before writing and after reading, so that a file
// the program writes always reads back.

void equallyLong(const std::string& at,
                 std::initializer_list<std::pair<const char*, const Vector*>> vectors) {
    // The first vector sets the length, so the list must not be empty. With 5 numbers in
    // cmpvelocity and 4 in cmpforce of the first curve, the message begins "curves[0].cmpforce has
    // 4 numbers but curves[0].cmpvelocity has 5". Vectors that are all empty pass.
    const auto& [firstName, first] = *vectors.begin();
    for (const auto& [name, v] : vectors) {
        if (v->size() != first->size()) {
            throw Error(at + name + " has " + std::to_string(v->size()) + " numbers but " + at +
                        firstName + " has " + std::to_string(first->size()) +
                        ": they must be equally long");
        }
    }
}

void checkCurve(const StoredCurve& c, const std::string& at) {
    const CurveRecord& r = c.record;
    // Compression and rebound are compared apart, so a curve with 5 compression points and 7
    // rebound points passes.
    equallyLong(at, {{"cmpvelocity", &r.cmpvelocity},
                     {"cmpforce", &r.cmpforce},
                     {"compression_velocity", &r.compression_velocity},
                     {"compression_force", &r.compression_force}});
    equallyLong(at, {{"rebvelocity", &r.rebvelocity},
                     {"rebforce", &r.rebforce},
                     {"rebound_velocity", &r.rebound_velocity},
                     {"rebound_force", &r.rebound_force}});
    for (const double part : {c.colour.r, c.colour.g, c.colour.b}) {
        // Negated so that NaN, for which both comparisons are false, is refused too.
        if (!(part >= 0.0 && part <= 1.0)) {
            throw Error(at + "colour holds " + json::numberText(part) +
                        ": red, green and blue go from 0 to 1");
        }
    }
    if (c.setup) {
        for (const SetupPopupControl& row : setupPopups) {
            // Unary * binds tighter than .*, so this opens the setup first and then takes the
            // member that the table row points at. A row added to setupPopups is checked with no
            // change here.
            if ((*c.setup.*row.choice).position < 1) {
                throw Error(at + "setup." + row.tag + ".position is " +
                            std::to_string((*c.setup.*row.choice).position) +
                            ": popup positions count from 1");
            }
        }
    }
}

void checkText(const std::string& text, const std::string& path) {
    if (const auto at = invalidUtf8At(text)) {
        // The offset counts from 0 and the message from 1: offset 4 is called byte 5.
        throw Error(path + " is not UTF-8 text (byte " + std::to_string(*at + 1) + " of \"" +
                    quoteExcerpt(text) + "\")");
    }
}

void checkTexts(const LastPlot& p) {
    for (const auto& [name, text] : {std::pair{"cvalve", &p.cvalve},
                                     {"rvalve", &p.rvalve},
                                     {"cbleed", &p.cbleed},
                                     {"chigh", &p.chigh},
                                     {"rbleed", &p.rbleed},
                                     {"rhigh", &p.rhigh},
                                     {"mrstr", &p.mrstr},
                                     {"curveID1", &p.curveID1},
                                     {"curveID2", &p.curveID2}}) {
        // `text` points at an optional: the first * reaches it, the second the string inside. An
        // unset field has nothing to check.
        if (*text) {
            checkText(**text, std::string("lastPlot.") + name);
        }
    }
}

void checkTexts(const StoredCurve& c, const std::string& at) {
    checkText(c.record.curveID1, at + "curveID1");
    checkText(c.record.curveID2, at + "curveID2");
    checkText(c.userName, at + "userName");
    checkText(c.note, at + "note");
    if (c.setup) {
        for (const SetupPopupControl& row : setupPopups) {
            checkText((*c.setup.*row.choice).item, at + "setup." + row.tag + ".item");
        }
        for (const SetupFieldControl& row : setupFields) {
            checkText(*c.setup.*row.text, at + "setup." + row.tag);
        }
    }
}

// Texts come from typed fields, file names and layout files; JSON holds only UTF-8.
void checkTexts(const Comparison& c) {
    for (const auto& [name, text] : {std::pair{"limits.xmin", &c.limits.xmin},
                                     {"limits.xmax", &c.limits.xmax},
                                     {"limits.ymin", &c.limits.ymin},
                                     {"limits.ymax", &c.limits.ymax}}) {
        checkText(*text, name);
    }
    if (c.carFile) {
        checkText(c.carFile->string(), "carFile");
    }
    checkTexts(c.lastPlot);
    for (std::size_t k = 0; k < c.curves.size(); ++k) {
        checkTexts(c.curves[k], "curves[" + std::to_string(k) + "].");
    }
}

void checkComparison(const Comparison& c) {
    if (c.curves.size() > std::size_t(maxCurves)) {
        throw Error("curves holds " + std::to_string(c.curves.size()) +
                    " curves: a comparison holds at most " + std::to_string(maxCurves));
    }
    // The counter stands one past the curves plotted, so a full comparison has maxCurves + 1, and
    // that must pass.
    if (c.counter < 1 || c.counter > maxCurves + 1) {
        throw Error("counter is " + std::to_string(c.counter) + ": it goes from 1 to " +
                    std::to_string(maxCurves + 1) + " (one more than the curves plotted)");
    }
    if (c.counter2 < 1) {
        throw Error("counter2 is " + std::to_string(c.counter2) + ": it is at least 1");
    }
    for (std::size_t k = 0; k < c.curves.size(); ++k) {
        checkCurve(c.curves[k], "curves[" + std::to_string(k) + "].");
    }
    // Columns beyond the third are allowed; 1 x 3 is the smallest table that passes.
    if (c.import.rows() < 1 || c.import.cols() < 3) {
        throw Error("import is a table of " + std::to_string(c.import.rows()) + " x " +
                    std::to_string(c.import.cols()) +
                    ": it needs a row and three columns (velocity, compression and rebound "
                    "force)");
    }
    equallyLong("", {{"Cvel", &c.Cvel}, {"Cforce", &c.Cforce}});
    equallyLong("", {{"Rvel", &c.Rvel}, {"Rforce", &c.Rforce}});
    equallyLong("ShockData.", {{"velocity", &c.shockData.velocity}, {"force", &c.shockData.force}});
}

}  // namespace

std::string comparisonText(const Comparison& comparison) {
    checkComparison(comparison);
    checkTexts(comparison);
    return json::writeComparison(comparison);
}

Comparison parseComparison(std::string_view text) {
    Comparison comparison = json::readComparison(text);
    // A comparison that parses but breaks a limit is not returned, so callers need not check the
    // limits again.
    checkComparison(comparison);
    return comparison;
}

Comparison readComparisonFile(const std::filesystem::path& path) {
    // Outside the try, so a failed read keeps its own message.
    const std::string bytes = readFileBytes(path);
    try {
        return parseComparison(bytes);
    } catch (const Error& e) {
        throw Error("The comparison file \"" + path.string() + "\" cannot be opened: " + e.what() +
                    ".");
    }
}

void writeComparisonFile(const std::filesystem::path& path, const Comparison& comparison) {
    std::string text;
    // Only the making of the text is wrapped. The file is touched after this block, which is why
    // the message can promise that an existing one is unchanged; errors from replacing it pass
    // through as they are.
    try {
        text = comparisonText(comparison);
    } catch (const Error& e) {
        throw Error("The comparison could not be saved to \"" + path.string() + "\": " + e.what() +
                    ". A file already there is left as it was.");
    }
    replaceFileWithBytes(path, text, "The comparison");
}

}  // namespace kav
