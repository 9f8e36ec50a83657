#include "core/text/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kav {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int digits = 17;
constexpr int largestPower = 22;  // 10^22 times a 53-bit significand stays below 2^127

constexpr std::array<Wide, largestPower + 1> powersOfTen = [] {
    std::array<Wide, largestPower + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) {
        p[i] = p[i - 1] * 10;
    }
    return p;
}();

constexpr std::size_t longest = longestNumber17;

// The general conversion of the standard library: exact, but it works digit by digit through
// a long multiplication and takes several times as long.
char* writeSlowly(char* out, double value) {
    return std::to_chars(out, out + longest, value, std::chars_format::general, digits).ptr;
}

// The 17 significant digits of m / 2^shift times 10^k, rounded to the nearest, ties to even.
std::uint64_t scaled(std::uint64_t m, int shift, int k) {
    const Wide product = Wide(m) * powersOfTen[std::size_t(k)];
    if (shift == 0) {
        return std::uint64_t(product);
    }
    const Wide quotient = product >> shift;
    const Wide rest = product - (quotient << shift);
    const Wide half = Wide(1) << (shift - 1);
    std::uint64_t n = std::uint64_t(quotient);
    if (rest > half || (rest == half && (n & 1) != 0)) {
        ++n;
    }
    return n;
}

// For every shift of the fast range (value = m 2^-shift, 2^52 <= m < 2^53): the decimal
// exponent X of 2^(52 - shift), the smallest of the range, and the smallest significand whose
// value reaches 10^(X + 1) (2^53 when none does). A number of that shift has the decimal
// exponent X + 1 when its significand is at least that, X otherwise. Exact integers.
struct DecimalExponents {
    std::array<int, 128> exponent{};
    std::array<std::uint64_t, 128> significand{};
};

constexpr DecimalExponents decimalExponents = [] {
    DecimalExponents t{};
    const Wide none = Wide(1) << 53;
    for (int shift = 0; shift < 128; ++shift) {
        const int e = 52 - shift;
        // X: the largest with 10^X <= 2^e.
        int x = 0;
        if (e >= 0) {
            Wide power = 10;
            while (power <= (Wide(1) << e)) {
                power *= 10;
                ++x;
            }
        } else {
            Wide power = 1;  // the smallest 10^q >= 2^-e gives X = -q
            while (power < (Wide(1) << -e)) {
                power *= 10;
                --x;
            }
        }
        // m 2^-shift >= 10^(X + 1): m >= 10^(X + 1) 2^shift, or m >= 2^shift / 10^-(X + 1).
        Wide power = 1;
        for (int i = 0; i < (x + 1 < 0 ? -(x + 1) : x + 1); ++i) {
            power *= 10;
        }
        const Wide least = x + 1 >= 0 ? power << shift : ((Wide(1) << shift) + power - 1) / power;
        t.exponent[std::size_t(shift)] = x;
        t.significand[std::size_t(shift)] = std::uint64_t(least < none ? least : none);
    }
    return t;
}();

// Eight digits of x < 10^8, most significant first in memory, as one word: each 32-bit half
// holds four digits, split into 16-bit pairs, then into bytes (multiplications by reciprocals
// that are exact in these ranges).
std::uint64_t eightDigits(std::uint32_t x) {
    const std::uint64_t merged = std::uint64_t(x / 10000) | (std::uint64_t(x % 10000) << 32);
    const std::uint64_t hundreds = ((merged * 10486) >> 20) & ((std::uint64_t{0x7F} << 32) | 0x7F);
    const std::uint64_t pairsOf = (merged - 100 * hundreds) << 16 | hundreds;
    std::uint64_t tens = ((pairsOf * 103) >> 10) & 0x000F000F000F000FULL;
    tens |= (pairsOf - 10 * tens) << 8;
    return tens;  // digit values 0 ... 9, one per byte
}

}  // namespace

char* writeNumber17(char* out, double value) {
    // value = m 2^-shift exactly. Most numbers of a curve, from 1e-6 to 1e16 and not whole
    // numbers above 2^53, are scaled by 10^k into 17 digits with one 128-bit product and a
    // shift.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = int((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0 || biased == 0x7ff) {
        return writeSlowly(out, value);  // zero, the smallest numbers, infinity, not a number
    }
    const std::uint64_t m = fraction | (std::uint64_t{1} << 52);
    const int shift = 1075 - biased;
    if (shift < 0 || shift > 127) {
        return writeSlowly(out, value);
    }
    // k = 16 - X, X the decimal exponent of the value, known exactly from the binary exponent
    // and the significand; rounding to 17 digits may carry into one more digit (9.99...95
    // becomes 10.0...), which the loop corrects.
    const auto at = std::size_t(shift);
    int k = digits - 1 - decimalExponents.exponent[at] -
            (m >= decimalExponents.significand[at] ? 1 : 0);
    std::uint64_t n = 0;
    for (int attempt = 0;; ++attempt) {
        if (k < 0 || k > largestPower || attempt == 3) {
            return writeSlowly(out, value);
        }
        n = scaled(m, shift, k);
        if (n >= 100000000000000000ULL) {
            --k;
        } else if (n < 10000000000000000ULL) {
            ++k;
        } else {
            break;
        }
    }
    // The 17 digits: the first, then sixteen in a 128-bit word, the first of them in its
    // lowest byte (the order in memory).
    const std::uint64_t rest = n % 10000000000000000ULL;
    const std::uint64_t high = eightDigits(std::uint32_t(rest / 100000000));
    const std::uint64_t low = eightDigits(std::uint32_t(rest % 100000000));
    const char first = char('0' + n / 10000000000000000ULL);
    // The last digit kept (0 ... 16): trailing zeros are dropped. The last digits are the
    // word's most significant bytes.
    int last = 0;
    if (low != 0) {
        last = 16 - std::countl_zero(low) / 8;
    } else if (high != 0) {
        last = 8 - std::countl_zero(high) / 8;
    }
    constexpr std::uint64_t zeros = 0x3030303030303030ULL;
    const Wide sixteen = (Wide(low | zeros) << 64) | (high | zeros);
    char* p = out;
    if (value < 0) {
        *p++ = '-';
    }
    // Every piece is stored whole at its place and nothing is read back.
    const auto store = [](char* to, Wide word) { std::memcpy(to, &word, sizeof word); };
    const int exponent = digits - 1 - k;
    if (exponent >= 0 && exponent < digits) {
        // The first exponent + 1 digits, a point, the rest: the point goes into the word
        // after `exponent` of its bytes, the bytes above move up by one.
        *p = first;
        if (last <= exponent) {
            store(p + 1, sixteen);
            return p + exponent + 1;
        }
        const int below = 8 * exponent;  // bits of the digits before the point
        const Wide kept = below == 0 ? Wide(0) : sixteen & ((Wide(1) << below) - 1);
        store(p + 1, kept | (Wide('.') << below) | ((sixteen - kept) << 8));
        p[17] = char(sixteen >> 120);
        return p + last + 2;
    }
    if (exponent < 0 && exponent >= -4) {
        // "0." then -exponent - 1 zeros, then the digits.
        std::memcpy(p, "0.0000", 6);
        p += 1 - exponent;
        *p = first;
        store(p + 1, sixteen);
        return p + last + 1;
    }
    *p++ = first;
    if (last > 0) {
        *p++ = '.';
        store(p, sixteen);
        p += last;
    }
    const int e = exponent < 0 ? -exponent : exponent;
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    if (e >= 100) {
        *p++ = char('0' + e / 100);
    }
    *p++ = char('0' + e / 10 % 10);  // at least two digits
    *p++ = char('0' + e % 10);
    return p;
}

void appendNumber17(std::string& out, double value) {
    char text[longestNumber17];
    out.append(text, std::size_t(writeNumber17(text, value) - text));
}

}  // namespace kav
