/*
 * Reads a JSON text into a tree of JsonValue by recursive descent. Parser keeps one cursor, at_,
 * into the text: value looks at the character there and picks the reader for that kind of value,
 * which leaves the cursor just past what it consumed. Objects and lists call value again one level
 * deeper. The first error ends the reading with an Error that gives line, column and a short
 * excerpt, so no partial tree is returned. The UTF-8 check used inside texts also serves
 * invalidUtf8At on its own.
 */
#include "core/formats/json_value.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <unordered_set>

#include "core/error.h"
#include "core/file_bytes.h"

namespace kav {

namespace {

// Bounds the recursion and with it the stack used. The outermost value has depth 0, so a value at
// depth 64 is still read and one at 65 is refused.
constexpr int maxDepth = 64;
constexpr std::size_t fewKeys = 32;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the UTF-8 sequence at `at` when it is a valid one (RFC 3629), else 0.
std::size_t utf8Length(std::string_view s, std::size_t at) {
    // Unsigned, since a plain char may be negative from 0x80 up and would then compare and shift
    // wrongly.
    const auto c = static_cast<unsigned char>(s[at]);
    // The leading bits give the length; a continuation byte (10xxxxxx) cannot start a sequence and
    // gives 0.
    const std::size_t length = c < 0x80           ? 1
                               : (c >> 5) == 0x6  ? 2
                               : (c >> 4) == 0xe  ? 3
                               : (c >> 3) == 0x1e ? 4
                                                  : 0;
    if (length == 0 || at + length > s.size()) {
        return 0;
    }
    // The mask keeps the payload bits of the first byte: 0x1f, 0x0f and 0x07 for 2, 3 and 4 bytes.
    // For c3 a9 that leaves 3, and (3 << 6) | 0x29 gives 0xe9.
    std::uint32_t code = length == 1 ? c : c & (0x7fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[at + k]);
        if ((next >> 6) != 0x2) {
            return 0;
        }
        code = (code << 6) | (next & 0x3fu);
    }
    // The smallest code that needs each length, indexed by length. It refuses overlong forms: c0
    // 80 decodes to 0, below the 0x80 where two bytes start.
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return 0;
    }
    return length;
}

// Expects a code of at most 0x10ffff that is no surrogate, which escapedCode ensures; nothing is
// checked here. For example, 0x20ac takes the third case and becomes e2 82 ac.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
        out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    }
}

// Holds only a view, so the text must outlive the parser. One object reads one document, as the
// cursor only moves forward.
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    JsonValue document() {
        JsonValue v = value(0);
        skipBlanks();
        if (at_ != s_.size()) {
            fail("there is more after the JSON value");
        }
        return v;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { failAt(at_, what); }
    [[noreturn]] void failAt(std::size_t at, const std::string& what) const;

    void skipBlanks() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\t' || s_[at_] == '\r')) {
            ++at_;
        }
    }
    // Blanks are skipped even when the character does not match, so a failure reported next points
    // at the unexpected character and not at the space before it.
    bool next(char c) {
        skipBlanks();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c, const char* where) {
        if (!next(c)) {
            fail(std::string("expected '") + c + "' " + where);
        }
    }

    JsonValue value(int depth);
    JsonValue object(int depth);
    JsonValue array(int depth);
    void word(std::string_view w);
    std::string text();
    std::uint32_t hex4();
    std::uint32_t escapedCode();
    JsonValue number();
    // A number where an array of numbers goes on: appended to `numbers`, true; else false.
    bool numberInto(Vector& numbers);
    std::size_t numberEnd(std::size_t from, bool& integral) const;

    std::string_view s_;
    std::size_t at_ = 0;
};

void Parser::failAt(std::size_t at, const std::string& what) const {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at && i < s_.size(); ++i) {
        if (s_[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    std::string found = at < s_.size() ? " at \"" + quoteExcerpt(s_.substr(at), 12) + "\""
                                       : " at the end of the text";
    throw Error("line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) +
                ": " + what + found);
}

JsonValue Parser::value(int depth) {
    if (depth > maxDepth) {
        fail("the values are nested more than " + std::to_string(maxDepth) + " deep");
    }
    skipBlanks();
    if (at_ >= s_.size()) {
        fail("expected a value");
    }
    JsonValue v;
    switch (s_[at_]) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            v.kind = JsonValue::Kind::Text;
            v.text = text();
            return v;
        case 't':
            word("true");
            v.kind = JsonValue::Kind::Boolean;
            v.boolean = true;
            return v;
        // The false and null cases leave fields of v untouched, so they rely on the defaults of a
        // new JsonValue.
        case 'f':
            word("false");
            v.kind = JsonValue::Kind::Boolean;
            return v;
        case 'n':
            word("null");
            return v;
        default:
            return number();
    }
}

void Parser::word(std::string_view w) {
    // substr stops at the end of the text, so a cut-off word compares unequal. What follows the
    // word is left to the caller: in truex the x fails there.
    if (s_.substr(at_, w.size()) != w) {
        fail("expected a value");
    }
    at_ += w.size();
}

JsonValue Parser::object(int depth) {
    JsonValue v;
    v.kind = JsonValue::Kind::Object;
    ++at_;
    if (next('}')) {
        return v;
    }
    // Keys are looked up one by one in the few dozen that a file's objects have; a set
    // takes over when an object grows beyond them, so that no text costs quadratic time.
    std::unordered_set<std::string> many;
    // After a comma the body runs again and demands a key, which refuses a trailing comma.
    do {
        skipBlanks();
        // text moves the cursor past the key, so the start is kept for reporting a duplicate.
        const std::size_t keyAt = at_;
        if (at_ >= s_.size() || s_[at_] != '"') {
            fail("expected a key in double quotes");
        }
        std::string key = text();
        // True once per object at most, at the 33rd key: the 32 keys stored so far enter the set.
        // From then on insert both tests and records a key, its second being false for a repeated
        // one.
        if (v.members.size() == fewKeys) {
            for (const auto& member : v.members) {
                many.insert(member.key);
            }
        }
        const bool twice =
            v.members.size() < fewKeys ? v.find(key) != nullptr : !many.insert(key).second;
        if (twice) {
            failAt(keyAt, "the key \"" + quoteExcerpt(key, 40) + "\" appears twice in one object");
        }
        expect(':', "after a key");
        v.members.push_back(JsonMember{std::move(key), value(depth + 1)});
    } while (next(','));
    expect('}', "or ',' in an object");
    return v;
}

JsonValue Parser::array(int depth) {
    JsonValue v;
    // A list starts out as plain numbers, held without one JsonValue per element; an empty list
    // keeps this kind.
    v.kind = JsonValue::Kind::Numbers;
    ++at_;
    if (next(']')) {
        return v;
    }
    do {
        skipBlanks();
        if (v.kind == JsonValue::Kind::Numbers && numberInto(v.numbers)) {
            // In a do-while loop continue jumps to the condition, so the comma after the number is
            // still consumed.
            continue;
        }
        // Runs at most once, at the first element that is not a number. For 1, 2, "a" the list
        // gets two Number items before the text is added, so the order is kept.
        if (v.kind == JsonValue::Kind::Numbers) {
            // Not numbers only: the numbers so far become values.
            v.kind = JsonValue::Kind::Array;
            for (const double x : v.numbers) {
                JsonValue n;
                n.kind = JsonValue::Kind::Number;
                n.number = x;
                v.items.push_back(std::move(n));
            }
            v.numbers.clear();
        }
        v.items.push_back(value(depth + 1));
    } while (next(','));
    expect(']', "or ',' in a list");
    return v;
}

// Finds the end of a number by the JSON grammar without converting it. The integral flag tells how
// the number is written, not its value: 1e3 is not integral.
std::size_t Parser::numberEnd(std::size_t i, bool& integral) const {
    const auto digits = [&](std::size_t from) {
        std::size_t j = from;
        while (j < s_.size() && isDigit(s_[j])) {
            ++j;
        }
        // Refuses a sign, point or exponent with no digit after it, such as 1. or 2e+.
        if (j == from) {
            failAt(j, "expected a digit");
        }
        return j;
    };
    if (i < s_.size() && s_[i] == '-') {
        ++i;
    }
    // A leading 0 stands alone: in 012 the number ends after the 0 and the caller fails on the 1.
    if (i < s_.size() && s_[i] == '0') {
        ++i;
    } else {
        i = digits(i);
    }
    integral = true;
    if (i < s_.size() && s_[i] == '.') {
        integral = false;
        i = digits(i + 1);
    }
    if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
        integral = false;
        ++i;
        if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) {
            ++i;
        }
        i = digits(i);
    }
    return i;
}

// Leaves the cursor in place when it returns false, so array can hand the same element to value.
bool Parser::numberInto(Vector& numbers) {
    if (at_ >= s_.size() || !(s_[at_] == '-' || isDigit(s_[at_]))) {
        return false;
    }
    numbers.push_back(number().number);
    return true;
}

JsonValue Parser::number() {
    if (at_ >= s_.size() || !(s_[at_] == '-' || isDigit(s_[at_]))) {
        fail("expected a value");
    }
    JsonValue v;
    v.kind = JsonValue::Kind::Number;
    const std::size_t end = numberEnd(at_, v.integral);
    // from_chars would also take forms JSON does not have, such as inf or 1., hence the limit
    // found by numberEnd. It does not depend on the locale.
    const auto [ptr, ec] = std::from_chars(s_.data() + at_, s_.data() + end, v.number);
    // A number such as 1e400 ends here. The cursor still stands at its first character, which the
    // message shows.
    if (ec != std::errc() || ptr != s_.data() + end) {
        fail("the number is beyond the range of a double");
    }
    at_ = end;
    return v;
}

std::uint32_t Parser::hex4() {
    std::uint32_t code = 0;
    for (int k = 0; k < 4; ++k, ++at_) {
        // The end of the text reads as a NUL, which is no hexadecimal digit and so fails like
        // another wrong character.
        const char c = at_ < s_.size() ? s_[at_] : '\0';
        const int d = isDigit(c)               ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
        if (d < 0) {
            fail("expected four hexadecimal digits after \\u");
        }
        code = code * 16 + std::uint32_t(d);
    }
    return code;
}

// After "\u": one character, a surrogate pair joined; a lone surrogate is not text.
std::uint32_t Parser::escapedCode() {
    // The backslash of the escape, as text has already stepped past it and the u.
    const std::size_t start = at_ - 2;
    const std::uint32_t code = hex4();
    if (code >= 0xdc00 && code <= 0xdfff) {
        failAt(start, "a lone low surrogate is not a character");
    }
    if (code < 0xd800 || code > 0xdbff) {
        return code;
    }
    if (s_.substr(at_, 2) != "\\u") {
        failAt(start, "a high surrogate must be followed by a low one");
    }
    at_ += 2;
    const std::uint32_t low = hex4();
    if (low < 0xdc00 || low > 0xdfff) {
        failAt(start, "a high surrogate must be followed by a low one");
    }
    // Each half carries ten bits: d83d and de00 give 0x10000 + (0x3d << 10) + 0x200 = 0x1f600. The
    // largest pair gives 0x10ffff.
    return 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
}

std::string Parser::text() {
    std::string out;
    // Callers have checked that the cursor stands on the opening quote.
    ++at_;
    while (true) {
        if (at_ >= s_.size()) {
            fail("a text is not closed with '\"'");
        }
        const char c = s_[at_];
        if (c == '"') {
            ++at_;
            return out;
        }
        // Without the cast, bytes from 0x80 up could be negative and be refused as control
        // characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            fail("a control character must be written with \\ in a text");
        }
        if (c != '\\') {
            const std::size_t length = utf8Length(s_, at_);
            if (length == 0) {
                fail("the text is not UTF-8");
            }
            out.append(s_.substr(at_, length));
            at_ += length;
            continue;
        }
        // Steps over the backslash and the character after it first, so the cases look back with
        // at_ - 1. When the backslash ends the text, the cursor lies one past the end and the NUL
        // leads to the default case.
        at_ += 2;
        switch (at_ - 1 < s_.size() ? s_[at_ - 1] : '\0') {
            case '"':
            case '\\':
            case '/':
                out += s_[at_ - 1];
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                appendUtf8(out, escapedCode());
                break;
            default:
                failAt(at_ - 2, "not an escape a JSON text knows");
        }
    }
}

}  // namespace

const JsonValue* JsonValue::find(std::string_view key) const {
    // The result points into members and holds only while they are not changed.
    for (const auto& [name, value] : members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

std::optional<std::size_t> invalidUtf8At(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8Length(text, at);
        if (length == 0) {
            return at;
        }
        // The length is at least 1 here, so the loop ends.
        at += length;
    }
    return std::nullopt;
}

JsonValue parseJson(std::string_view text) {
    return Parser(text).document();
}

}  // namespace kav
