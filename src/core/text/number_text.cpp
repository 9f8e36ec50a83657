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

// "00010203...99": the two digits of every number below 100.
constexpr std::array<char, 200> pairs = [] {
    std::array<char, 200> p{};
    for (std::size_t i = 0; i < 100; ++i) {
        p[2 * i] = char('0' + i / 10);
        p[2 * i + 1] = char('0' + i % 10);
    }
    return p;
}();

// Enough for any number written with 17 significant digits: -1.2345678901234567e-308.
constexpr std::size_t longest = 32;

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

// Writes `value` as appendNumber17 appends it; the end of what it wrote.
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
    // k = 16 - X, X the decimal exponent of the rounded value: estimated from the binary
    // exponent (2^(biased - 1023) <= |value|), which gives X or one less, and corrected by the
    // digits it gives.
    constexpr double log10Of2 = 0.30102999566398120;
    int k = digits - 1 - int(std::floor(double(biased - 1023) * log10Of2));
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
    // The digits two at a time, the upper nine and the lower eight in 32-bit arithmetic.
    char d[digits + 1];
    auto high = std::uint32_t(n / 100000000);
    auto low = std::uint32_t(n % 100000000);
    for (int i = digits - 1; i > 8; i -= 2) {
        std::memcpy(d + i - 1, pairs.data() + 2 * (low % 100), 2);
        low /= 100;
    }
    for (int i = 8; i > 0; i -= 2) {
        std::memcpy(d + i - 1, pairs.data() + 2 * (high % 100), 2);
        high /= 100;
    }
    d[0] = char('0' + high);
    int last = digits - 1;  // the last digit kept: trailing zeros are dropped
    while (last > 0 && d[last] == '0') {
        --last;
    }
    char* p = out;
    if (value < 0) {
        *p++ = '-';
    }
    const int exponent = digits - 1 - k;
    if (exponent >= -4 && exponent < digits) {
        if (exponent < 0) {
            *p++ = '0';
            *p++ = '.';
            for (int i = exponent + 1; i < 0; ++i) {
                *p++ = '0';
            }
            for (int i = 0; i <= last; ++i) {
                *p++ = d[i];
            }
            return p;
        }
        for (int i = 0; i <= exponent; ++i) {
            *p++ = d[i];
        }
        if (last > exponent) {
            *p++ = '.';
            for (int i = exponent + 1; i <= last; ++i) {
                *p++ = d[i];
            }
        }
        return p;
    }
    *p++ = d[0];
    if (last > 0) {
        *p++ = '.';
        for (int i = 1; i <= last; ++i) {
            *p++ = d[i];
        }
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

}  // namespace

void appendNumber17(std::string& out, double value) {
    const std::size_t at = out.size();
    out.resize(at + longest);
    out.resize(std::size_t(writeNumber17(out.data() + at, value) - out.data()));
}

}  // namespace kav
