/*
 * Turns a Comparison into JSON text and back. Going out, writeComparison appends keys in a fixed
 * order to the one string held by Writer, which tracks nesting for commas and indentation. Coming
 * in, readComparison parses the text into a JsonValue tree and wraps each object it reads in an
 * Object, which hands out members by name, remembers the ones taken and refuses leftovers in
 * done(). The two directions match key for key, so a key added or renamed on one side must change
 * on the other too, or a file just saved no longer opens.
 */
#include "core/formats/comparison_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/file_bytes.h"
#include "core/formats/json_value.h"

namespace kav::json {

namespace {

// ---------------------------------------------------------------------------------------
// Writing: keys in a fixed order, one per line, indented by two blanks a level; a vector's
// numbers on its key's line.

class Writer {
public:
    // The size is only a reservation: a low guess costs reallocations, not correctness.
    explicit Writer(std::size_t expectedSize) { out_.reserve(expectedSize); }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The next member of an object: its key; its value follows.
    void key(std::string_view name) {
        // A key counts as an item, so it needs an open object; the caller must append exactly one
        // value next, since nothing here checks that one follows.
        item();
        text(name);
        out_ += ": ";
    }
    // The next element of an array of objects or rows.
    void item() {
        // The comma goes before every element but the first, so nobody has to know which element
        // is the last and no trailing comma, which JSON forbids, can arise.
        if (!first_.back()) {
            out_ += ',';
        }
        first_.back() = false;
        newline();
    }
    void text(std::string_view s);
    void number(double x) { out_ += numberText(x); }
    void integer(int n) { out_ += std::to_string(n); }
    void boolean(bool b) { out_ += b ? "true" : "false"; }
    void null() { out_ += "null"; }
    void numbers(const Vector& v);

    // Ends the file with a line break and moves the text out, so the writer is finished after this
    // call.
    std::string take() {
        out_ += '\n';
        return std::move(out_);
    }

private:
    void open(char bracket) {
        out_ += bracket;
        first_.push_back(true);
    }
    void close(char bracket) {
        // The flag is read before the pop, and the line break comes after it, so the closing
        // bracket lines up with the line that opened it. A container that got no item closes at
        // once, as {} or [].
        const bool empty = first_.back();
        first_.pop_back();
        if (!empty) {
            newline();
        }
        out_ += bracket;
    }
    void newline() {
        out_ += '\n';
        // The depth is the number of open containers: inside the object of one curve that is three
        // (file, curves, curve), so its keys are indented by six blanks.
        out_.append(2 * first_.size(), ' ');
    }

    std::string out_;
    // One entry per open container, innermost last: true until that container gets its first item.
    // Its size doubles as the indentation level, so every open needs its close.
    std::vector<bool> first_;
};

void Writer::text(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out_ += '"';
    for (const char c : s) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass the test for control characters below; as unsigned values they are 0x80 or more and
        // are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (c == '\n') {
            out_ += "\\n";
        } else if (c == '\t') {
            out_ += "\\t";
        } else if (u < 0x20) {
            out_ += "\\u00";
            out_ += hex[u >> 4];
            out_ += hex[u & 0xf];
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}

void Writer::numbers(const Vector& v) {
    out_ += '[';
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so to_chars cannot run out of room and its error code needs no check.
    char buffer[32];
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i > 0) {
            out_ += ", ";
        }
        if (std::isfinite(v[i])) {
            // The common case without a temporary string.
            char* end = std::to_chars(buffer, buffer + sizeof buffer, v[i]).ptr;
            out_.append(buffer, end);
            // Must give the same text as numberText: 500 gets ".0", while 0.5 and 1e+05 already
            // show that they are not plain whole numbers and stay as they are.
            if (std::string_view(buffer, std::size_t(end - buffer)).find_first_of(".e") ==
                std::string_view::npos) {
                out_ += ".0";
            }
        } else {
            out_ += numberText(v[i]);
        }
    }
    out_ += ']';
}

// An empty value is written as null and its key is kept, because reading treats an absent key as
// an error.
template <class T, class Write>
void optional(Writer& w, std::string_view name, const std::optional<T>& value, Write write) {
    w.key(name);
    if (value) {
        write(*value);
    } else {
        w.null();
    }
}

void writeSetup(Writer& w, const DamperSetup& s) {
    w.beginObject();
    // The keys come from the control tables that readSetup also walks, and row.choice and row.text
    // are pointers to members of DamperSetup. A control added to a table therefore enters the file
    // both ways, and files written before it lack its key and are refused.
    for (const SetupPopupControl& row : setupPopups) {
        w.key(row.tag);
        w.beginObject();
        w.key("position");
        w.integer((s.*row.choice).position);
        w.key("item");
        w.text((s.*row.choice).item);
        w.endObject();
    }
    for (const SetupFieldControl& row : setupFields) {
        w.key(row.tag);
        w.text(s.*row.text);
    }
    w.endObject();
}

void writeRatios(Writer& w, const PlotRatios& r) {
    w.beginObject();
    w.key("compscale");
    w.number(r.compscale);
    w.key("rebscale");
    w.number(r.rebscale);
    w.key("gasforce");
    w.number(r.gasforce);
    w.key("motionratio");
    w.number(r.motionratio);
    w.endObject();
}

// The last Plot's variables, each under its own name, null when empty.
template <class Visit>
void eachLastPlotValue(Visit&& visit, auto& p) {
    // Writing and reading both go through this one list, with p const for the first and changeable
    // for the second, so the names cannot drift apart. The order of the calls is the order of the
    // keys in the file.
    visit("CompressionValve", p.CompressionValve);
    visit("CompressionSpring", p.CompressionSpring);
    visit("ReboundValve", p.ReboundValve);
    visit("ReboundSpring", p.ReboundSpring);
    visit("cvalve", p.cvalve);
    visit("rvalve", p.rvalve);
    visit("LSC", p.LSC);
    visit("HSC", p.HSC);
    visit("LSR", p.LSR);
    visit("HSR", p.HSR);
    visit("cbleed", p.cbleed);
    visit("chigh", p.chigh);
    visit("rbleed", p.rbleed);
    visit("rhigh", p.rhigh);
    visit("cbleedvalue", p.cbleedvalue);
    visit("mrstr", p.mrstr);
    visit("sitous_vel", p.sitous_vel);
    visit("sitous_force", p.sitous_force);
    visit("lastplotratios", p.lastplotratios);
    visit("curveID1", p.curveID1);
    visit("curveID2", p.curveID2);
}

// The overload is chosen by the type of the value, so eachLastPlotValue need not say how each one
// is written. A variable of a new type needs an overload here and one in ValueReader.
struct ValueWriter {
    Writer& w;
    void operator()(const int& n) const { w.integer(n); }
    void operator()(const double& x) const { w.number(x); }
    void operator()(const std::string& s) const { w.text(s); }
    void operator()(const PlotRatios& r) const { writeRatios(w, r); }
};

void writeLastPlot(Writer& w, const LastPlot& p) {
    w.beginObject();
    eachLastPlotValue(
        [&](const char* name, const auto& value) {
            optional(w, name, value, [&](const auto& v) { ValueWriter{w}(v); });
        },
        p);
    w.endObject();
}

void writeVectors(Writer& w, std::initializer_list<std::pair<const char*, const Vector*>> vectors) {
    for (const auto& [name, v] : vectors) {
        w.key(name);
        w.numbers(*v);
    }
}

void writeCurve(Writer& w, const StoredCurve& c) {
    const CurveRecord& r = c.record;
    w.beginObject();
    w.key("curveID1");
    w.text(r.curveID1);
    w.key("curveID2");
    w.text(r.curveID2);
    w.key("userName");
    w.text(c.userName);
    w.key("note");
    w.text(c.note);
    w.key("hidden");
    w.boolean(c.hidden);
    w.key("removed");
    w.boolean(c.removed);
    w.key("colour");
    w.numbers({c.colour.r, c.colour.g, c.colour.b});
    optional(w, "setup", c.setup, [&](const DamperSetup& s) { writeSetup(w, s); });
    w.key("compscale");
    w.number(r.compscale);
    w.key("rebscale");
    w.number(r.rebscale);
    w.key("gasforce");
    w.number(r.gasforce);
    w.key("motionratio");
    w.number(r.motionratio);
    writeVectors(w, {{"cmpvelocity", &r.cmpvelocity},
                     {"cmpforce", &r.cmpforce},
                     {"rebvelocity", &r.rebvelocity},
                     {"rebforce", &r.rebforce},
                     {"compression_velocity", &r.compression_velocity},
                     {"compression_force", &r.compression_force},
                     {"rebound_velocity", &r.rebound_velocity},
                     {"rebound_force", &r.rebound_force}});
    w.endObject();
}

void writeImport(Writer& w, const TextTable& t) {
    w.beginArray();
    for (std::size_t row = 0; row < t.rows(); ++row) {
        w.item();
        // The values lie row after row, so with 3 columns row 2 starts at value 6 and ends before
        // value 9.
        const auto first = t.values().begin() + std::ptrdiff_t(row * t.cols());
        w.numbers(Vector(first, first + std::ptrdiff_t(t.cols())));
    }
    w.endArray();
}

// Estimates the length of the text from the count of numbers, at up to 24 characters each, plus a
// fixed allowance for keys and texts. It takes the vectors of one side to be equally long: a curve
// with 100 compression and 100 rebound points counts as 800 numbers. A wrong estimate does no harm
// to the text.
std::size_t expectedSize(const Comparison& c) {
    std::size_t numbers = c.import.values().size() + c.Cvel.size() * 4;
    for (const StoredCurve& curve : c.curves) {
        numbers += 4 * (curve.record.cmpvelocity.size() + curve.record.rebvelocity.size());
    }
    return 8192 + 24 * numbers;
}

// ---------------------------------------------------------------------------------------
// Reading: every key of an object taken by name, none missing and none left over.

using Json = JsonValue;
using Kind = JsonValue::Kind;

// A number as the file has it: a whole number without ".0".
std::string numberWritten(const Json& v) {
    // Used for messages, so that a counter of 3 in the file is reported as 3 and not as the 3.0
    // that numberText makes of it.
    std::string text = numberText(v.number);
    if (v.integral && text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    return text;
}

std::string found(const Json& v) {
    switch (v.kind) {
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return v.boolean ? "true" : "false";
        case Kind::Text:
            return "the text \"" + quoteExcerpt(v.text) + "\"";
        case Kind::Array:
        // A list has two forms after parsing, packed numbers or separate items; the reader of a
        // message needs to see no difference.
        case Kind::Numbers:
            return "a list";
        case Kind::Object:
            return "an object";
        default:
            return numberWritten(v);
    }
}

// Marked as never returning, so that readers such as readNumber can end with this call and need no
// value to return after it.
[[noreturn]] void wrongType(const Json& v, const std::string& path, const char* wanted) {
    throw Error(path + " is " + found(v) + ", not " + wanted);
}

// Keeps a reference to the value, so the parsed tree must outlive it. The path is empty for the
// root, which makes top-level keys appear bare in messages; deeper ones are joined with dots, as
// in lastPlot.lastplotratios.gasforce.
class Object {
public:
    Object(const Json& value, std::string path) : value_(value), path_(std::move(path)) {
        if (value.kind != Kind::Object) {
            wrongType(value, path_.empty() ? "the file" : path_, "an object with keys");
        }
    }
    // The value of `key` read by `reader`; throws when the object lacks the key.
    template <class Reader>
    auto read(const char* key, Reader reader) {
        const Json* v = value_.find(key);
        if (v == nullptr) {
            throw Error("the key " + path(key) + " is missing");
        }
        // Stored as a view, not a copy, so the key's characters must last until done(); string
        // literals and the tags of the control tables do.
        taken_.push_back(key);
        return reader(*v, path(key));
    }
    // Refuses a key that was not read.
    void done() const;

private:
    std::string path(std::string_view key) const {
        return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    }

    const Json& value_;
    std::string path_;
    std::vector<std::string_view> taken_;
};

void Object::done() const {
    // The search below is needed only when the counts differ; it names the first key in the file
    // that no read asked for. Call this after the last read, or keys still to be read are reported
    // as unknown.
    if (taken_.size() == value_.members.size()) {
        return;
    }
    for (const auto& [key, v] : value_.members) {
        if (std::find(taken_.begin(), taken_.end(), key) == taken_.end()) {
            throw Error("the key " + path(quoteExcerpt(key, 40)) +
                        " is not one a comparison file holds (version 1)");
        }
    }
}

int readInt(const Json& v, const std::string& path) {
    if (v.kind != Kind::Number || !v.integral) {
        wrongType(v, path, "a whole number");
    }
    // Checked before the cast, because converting a double that int cannot hold is undefined
    // behaviour. Both limits are exact as doubles: 2147483647 passes and 2147483648 is refused.
    if (!(v.number >= double(INT32_MIN) && v.number <= double(INT32_MAX))) {
        throw Error(path + " is " + found(v) + ", beyond the whole numbers it can hold");
    }
    return int(v.number);
}

double readNumber(const Json& v, const std::string& path) {
    if (v.kind == Kind::Number) {
        return v.number;
    }
    // The three texts are matched exactly, capitals included, and stand for numbers wherever this
    // reader is used, single values such as gasforce as well as list elements. Any other text is a
    // wrong type.
    if (v.kind == Kind::Text) {
        if (v.text == "NaN") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (v.text == "Infinity" || v.text == "-Infinity") {
            return v.text[0] == '-' ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
        }
    }
    wrongType(v, path, "a number");
}

bool readBool(const Json& v, const std::string& path) {
    if (v.kind != Kind::Boolean) {
        wrongType(v, path, "true or false");
    }
    return v.boolean;
}

std::string readText(const Json& v, const std::string& path) {
    if (v.kind != Kind::Text) {
        wrongType(v, path, "a text");
    }
    return v.text;
}

// A list of numbers; "NaN", "Infinity" and "-Infinity" stand for the values JSON has no
// number for.
Vector readVector(const Json& v, const std::string& path) {
    // A list the parser has already packed as numbers is taken whole. One with separate items,
    // such as a list holding "NaN" among its numbers, is read element by element.
    if (v.kind == Kind::Numbers) {
        return v.numbers;
    }
    if (v.kind != Kind::Array) {
        wrongType(v, path, "a list of numbers");
    }
    Vector out;
    out.reserve(v.items.size());
    for (const Json& e : v.items) {
        // The size so far is the index of the element being read, so a bad third element of Cvel
        // is reported as Cvel[2].
        out.push_back(readNumber(e, path + "[" + std::to_string(out.size()) + "]"));
    }
    return out;
}

// Wraps a reader so that null gives an empty optional and anything else goes to the reader. The
// result can itself be passed to Object::read, which still insists that the key is there: null is
// accepted, absence is not.
template <class Read>
auto readOptional(Read read) {
    return [read](const Json& v, const std::string& path) {
        using T = decltype(read(v, path));
        return v.kind == Kind::Null ? std::optional<T>() : std::optional<T>(read(v, path));
    };
}

DamperSetup readSetup(const Json& v, const std::string& path) {
    Object o(v, path);
    DamperSetup s;
    for (const SetupPopupControl& row : setupPopups) {
        o.read(row.tag, [&](const Json& popup, const std::string& at) {
            // Each popup is an object of its own and gets its own done(), since the one at the end
            // covers only the keys of the set-up itself.
            Object p(popup, at);
            (s.*row.choice).position = p.read("position", readInt);
            (s.*row.choice).item = p.read("item", readText);
            p.done();
            return 0;
        });
    }
    for (const SetupFieldControl& row : setupFields) {
        s.*row.text = o.read(row.tag, readText);
    }
    o.done();
    return s;
}

PlotRatios readRatios(const Json& v, const std::string& path) {
    Object o(v, path);
    PlotRatios r;
    r.compscale = o.read("compscale", readNumber);
    r.rebscale = o.read("rebscale", readNumber);
    r.gasforce = o.read("gasforce", readNumber);
    r.motionratio = o.read("motionratio", readNumber);
    o.done();
    return r;
}

// The counterpart of ValueWriter: the type of the field to fill picks the reader, and each
// overload lets null through as an empty field.
struct ValueReader {
    Object& o;
    const char* name;
    void operator()(std::optional<int>& n) const { n = o.read(name, readOptional(readInt)); }
    void operator()(std::optional<double>& x) const { x = o.read(name, readOptional(readNumber)); }
    void operator()(std::optional<std::string>& s) const {
        s = o.read(name, readOptional(readText));
    }
    void operator()(std::optional<PlotRatios>& r) const {
        r = o.read(name, readOptional(readRatios));
    }
};

LastPlot readLastPlot(const Json& v, const std::string& path) {
    Object o(v, path);
    LastPlot p;
    eachLastPlotValue([&](const char* name, auto& value) { ValueReader{o, name}(value); }, p);
    o.done();
    return p;
}

CurveColour readColour(const Json& v, const std::string& path) {
    const Vector rgb = readVector(v, path);
    if (rgb.size() != 3) {
        throw Error(path + " has " + std::to_string(rgb.size()) +
                    " numbers, not three (red, green, blue)");
    }
    return {rgb[0], rgb[1], rgb[2]};
}

// Members are found by name, so their order in the file is free; the order here only decides which
// of several errors is reported. The lengths of the vectors are not compared with one another.
StoredCurve readCurve(const Json& v, const std::string& path) {
    Object o(v, path);
    StoredCurve c;
    CurveRecord& r = c.record;
    r.curveID1 = o.read("curveID1", readText);
    r.curveID2 = o.read("curveID2", readText);
    c.userName = o.read("userName", readText);
    c.note = o.read("note", readText);
    c.hidden = o.read("hidden", readBool);
    c.removed = o.read("removed", readBool);
    c.colour = o.read("colour", readColour);
    c.setup = o.read("setup", readOptional(readSetup));
    r.compscale = o.read("compscale", readNumber);
    r.rebscale = o.read("rebscale", readNumber);
    r.gasforce = o.read("gasforce", readNumber);
    r.motionratio = o.read("motionratio", readNumber);
    r.cmpvelocity = o.read("cmpvelocity", readVector);
    r.cmpforce = o.read("cmpforce", readVector);
    r.rebvelocity = o.read("rebvelocity", readVector);
    r.rebforce = o.read("rebforce", readVector);
    r.compression_velocity = o.read("compression_velocity", readVector);
    r.compression_force = o.read("compression_force", readVector);
    r.rebound_velocity = o.read("rebound_velocity", readVector);
    r.rebound_force = o.read("rebound_force", readVector);
    o.done();
    return c;
}

std::vector<StoredCurve> readCurves(const Json& v, const std::string& path) {
    // An empty list can arrive as packed numbers, since it has no element to show what it is a
    // list of; it means no curves here and is not a wrong type.
    if (v.kind == Kind::Numbers && v.numbers.empty()) {
        return {};
    }
    if (v.kind != Kind::Array) {
        wrongType(v, path, "a list of curves");
    }
    // Refused before any curve is read, so an overlong list costs no further work.
    if (v.items.size() > std::size_t(maxCurves)) {
        throw Error(path + " holds " + std::to_string(v.items.size()) +
                    " curves: a comparison holds at most " + std::to_string(maxCurves));
    }
    std::vector<StoredCurve> curves;
    for (const Json& c : v.items) {
        // The index in messages counts from 0, so curves[3] is the curve the user knows as number
        // 4.
        curves.push_back(readCurve(c, path + "[" + std::to_string(curves.size()) + "]"));
    }
    return curves;
}

TextTable readImport(const Json& v, const std::string& path) {
    if (v.kind == Kind::Numbers && v.numbers.empty()) {
        return TextTable();
    }
    if (v.kind != Kind::Array) {
        wrongType(v, path, "a list of rows");
    }
    std::vector<double> values;
    std::size_t cols = 0;
    for (std::size_t row = 0; row < v.items.size(); ++row) {
        const std::string at = path + "[" + std::to_string(row) + "]";
        const Vector numbers = readVector(v.items[row], at);
        // The first row sets the width. With rows of 3, 3 and 2 numbers the message says that
        // import[2] has 2 numbers but import[0] has 3. Without this check the flat list of values
        // would not fill rows times columns.
        if (row > 0 && numbers.size() != cols) {
            throw Error(at + " has " + std::to_string(numbers.size()) + " numbers but " + path +
                        "[0] has " + std::to_string(cols) + ": every row is equally long");
        }
        cols = numbers.size();
        values.insert(values.end(), numbers.begin(), numbers.end());
    }
    return TextTable(v.items.size(), cols, std::move(values));
}

ShockData readShockData(const Json& v, const std::string& path) {
    Object o(v, path);
    ShockData d;
    d.velocity = o.read("velocity", readVector);
    d.force = o.read("force", readVector);
    o.done();
    return d;
}

LimitTexts readLimits(const Json& v, const std::string& path) {
    Object o(v, path);
    LimitTexts l;
    l.xmin = o.read("xmin", readText);
    l.xmax = o.read("xmax", readText);
    l.ymin = o.read("ymin", readText);
    l.ymax = o.read("ymax", readText);
    o.done();
    return l;
}

UnitSystem readUnits(const Json& v, const std::string& path) {
    const std::string units = readText(v, path);
    if (units != "SI" && units != "US") {
        throw Error(path + " is \"" + quoteExcerpt(units) + "\", not \"SI\" or \"US\"");
    }
    return units == "SI" ? UnitSystem::SI : UnitSystem::US;
}

// The format and version come first: a newer file is named as such, whatever else changed.
void readFormat(Object& o) {
    const std::string format = o.read("format", readText);
    if (format != comparisonFormatName) {
        throw Error("format is \"" + quoteExcerpt(format) + "\", not \"" + comparisonFormatName +
                    "\": it is not a comparison file");
    }
    const int version = o.read("version", readInt);
    if (version > comparisonFormatVersion) {
        throw Error("version is " + std::to_string(version) +
                    ": the file was written by a newer kavplm, and this one reads version " +
                    std::to_string(comparisonFormatVersion));
    }
    // With the current version at 1, this test and the one above leave 1 as the sole version that
    // gets through.
    if (version < 1) {
        throw Error("version is " + std::to_string(version) + ": versions start at 1");
    }
}

}  // namespace

std::string numberText(double value) {
    if (std::isnan(value)) {
        return "\"NaN\"";
    }
    if (std::isinf(value)) {
        return value < 0 ? "\"-Infinity\"" : "\"Infinity\"";
    }
    char buffer[32];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string writeComparison(const Comparison& c) {
    Writer w(expectedSize(c));
    w.beginObject();
    w.key("format");
    w.text(comparisonFormatName);
    w.key("version");
    w.integer(comparisonFormatVersion);
    w.key("units");
    w.text(c.units == UnitSystem::SI ? "SI" : "US");
    w.key("limits");
    w.beginObject();
    // The first pair fixes the element type and the plain braces after it convert to that type;
    // the pointers spare copying the texts.
    for (const auto& [name, text] : {std::pair{"xmin", &c.limits.xmin},
                                     {"xmax", &c.limits.xmax},
                                     {"ymin", &c.limits.ymin},
                                     {"ymax", &c.limits.ymax}}) {
        w.key(name);
        w.text(*text);
    }
    w.endObject();
    w.key("counter");
    w.integer(c.counter);
    w.key("counter2");
    w.integer(c.counter2);
    optional(w, "carFile", c.carFile, [&](const std::filesystem::path& p) { w.text(p.string()); });
    w.key("holdimport");
    w.boolean(c.holdimport);
    w.key("import");
    writeImport(w, c.import);
    w.key("holdroehrig");
    w.boolean(c.holdroehrig);
    writeVectors(
        w, {{"Cvel", &c.Cvel}, {"Cforce", &c.Cforce}, {"Rvel", &c.Rvel}, {"Rforce", &c.Rforce}});
    w.key("ShockData");
    w.beginObject();
    writeVectors(w, {{"velocity", &c.shockData.velocity}, {"force", &c.shockData.force}});
    w.endObject();
    w.key("lastPlot");
    writeLastPlot(w, c.lastPlot);
    w.key("curves");
    w.beginArray();
    for (const StoredCurve& curve : c.curves) {
        w.item();
        writeCurve(w, curve);
    }
    w.endArray();
    w.endObject();
    return w.take();
}

Comparison readComparison(std::string_view text) {
    Json root;
    try {
        root = parseJson(text);
    } catch (const Error& e) {
        // Parse errors get this prefix so that they read differently from errors about a
        // well-formed file with wrong contents.
        throw Error(std::string("it is not JSON (") + e.what() + ")");
    }
    Object o(root, "");
    readFormat(o);
    Comparison c;
    c.units = o.read("units", readUnits);
    c.limits = o.read("limits", readLimits);
    c.counter = o.read("counter", readInt);
    c.counter2 = o.read("counter2", readInt);
    // Read as a text first and then made into a path, so that null stays an empty carFile and does
    // not become an empty path.
    const auto car = o.read("carFile", readOptional(readText));
    c.carFile = car ? std::optional<std::filesystem::path>(*car) : std::nullopt;
    c.holdimport = o.read("holdimport", readBool);
    c.import = o.read("import", readImport);
    c.holdroehrig = o.read("holdroehrig", readBool);
    c.Cvel = o.read("Cvel", readVector);
    c.Cforce = o.read("Cforce", readVector);
    c.Rvel = o.read("Rvel", readVector);
    c.Rforce = o.read("Rforce", readVector);
    c.shockData = o.read("ShockData", readShockData);
    c.lastPlot = o.read("lastPlot", readLastPlot);
    c.curves = o.read("curves", readCurves);
    // Comes last, once every known key has been taken. An error anywhere above leaves by
    // exception, so a half-filled comparison never reaches the caller.
    o.done();
    return c;
}

}  // namespace kav::json
