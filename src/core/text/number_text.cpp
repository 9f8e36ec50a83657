#include "core/text/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
[[maybe_unused]] std::uint64_t scaled(std::uint64_t m, int shift, int k) {
    const Wide product = k <= 19 ? Wide(m) * std::uint64_t(powersOfTen[std::size_t(k)])
                                 : Wide(m) * powersOfTen[std::size_t(k)];
    if (shift == 0) {
        return std::uint64_t(product);
    }
    // Rounded to the nearest, ties to even: half the divisor added, less one when the
    // quotient is even.
    const std::uint64_t odd = std::uint64_t(product >> shift) & 1;
    return std::uint64_t((product + (Wide(1) << (shift - 1)) - 1 + odd) >> shift);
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

// For a point after the first e of sixteen digits (e from 0 to 15): the bytes before it, and
// the point in its place.
struct PointMasks {
    std::array<std::array<unsigned char, 16>, 16> before{};
    std::array<std::array<unsigned char, 16>, 16> point{};
};

constexpr PointMasks pointMasks = [] {
    PointMasks m{};
    for (std::size_t e = 0; e < 16; ++e) {
        for (std::size_t i = 0; i < e; ++i) {
            m.before[e][i] = 0xFF;
        }
        m.point[e][e] = '.';
    }
    return m;
}();

#if defined(__SSE2__)
// The eight digits of a number below 10^8 as eight 16-bit lanes of digit values, the most
// significant first: split into two halves of four digits (a multiplication by 2^45 / 10^4),
// each half spread over four lanes and divided by 1000, 100, 10 and 1 at once (multiplications
// by reciprocals that are exact below 10^4), then each lane less ten times its left neighbour.
__m128i eightDigitLanes(std::uint32_t value) {
    const __m128i div10000 = _mm_set1_epi32(int(0xd1b71759));
    const __m128i tenThousand = _mm_set1_epi32(10000);
    const __m128i divPowers =
        _mm_setr_epi16(8389, 5243, 13108, short(32768), 8389, 5243, 13108, short(32768));
    const __m128i shiftPowers = _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, short(1 << 15), 1 << 7,
                                               1 << 11, 1 << 13, short(1 << 15));
    const __m128i ten = _mm_set1_epi16(10);
    const __m128i abcdefgh = _mm_cvtsi32_si128(int(value));
    const __m128i abcd = _mm_srli_epi64(_mm_mul_epu32(abcdefgh, div10000), 45);
    const __m128i efgh = _mm_sub_epi32(abcdefgh, _mm_mul_epu32(abcd, tenThousand));
    const __m128i v1 = _mm_unpacklo_epi16(abcd, efgh);
    const __m128i v1a = _mm_slli_epi64(v1, 2);
    const __m128i v2a = _mm_unpacklo_epi16(v1a, v1a);
    const __m128i v2 = _mm_unpacklo_epi32(v2a, v2a);
    const __m128i v3 = _mm_mulhi_epu16(v2, divPowers);
    const __m128i v4 = _mm_mulhi_epu16(v3, shiftPowers);
    const __m128i v5 = _mm_mullo_epi16(v4, ten);
    const __m128i v6 = _mm_slli_epi64(v5, 16);
    return _mm_sub_epi16(v4, v6);
}

#endif

}  // namespace

char* writeNumber17(char* out, double value) {
#if !defined(__SSE2__)
    return writeSlowly(out, value);  // the digits below are made in SSE2 registers
#else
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
    // The 17 digits: the first, then sixteen as the sixteen bytes of one register, in the
    // order in which they are written.
    const std::uint64_t upper = n / 100000000;
    const auto low8 = std::uint32_t(n - upper * 100000000);
    const auto firstDigit = std::uint32_t(upper / 100000000);
    const auto high8 = std::uint32_t(upper - std::uint64_t(firstDigit) * 100000000);
    const __m128i values = _mm_packus_epi16(eightDigitLanes(high8), eightDigitLanes(low8));
    const char first = char('0' + firstDigit);
    // The last digit kept (0 ... 16): trailing zeros are dropped.
    const unsigned nonZero =
        ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(values, _mm_setzero_si128()))) & 0xFFFFu;
    const int last = nonZero == 0 ? 0 : 16 - std::countl_zero(nonZero) + 16;
    const __m128i text = _mm_add_epi8(values, _mm_set1_epi8('0'));
    char* p = out;
    if (value < 0) {
        *p++ = '-';
    }
    // Every piece is stored whole at its place and nothing is read back.
    const auto store = [](char* to, __m128i bytes) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    };
    const int exponent = digits - 1 - k;
    if (exponent >= 0 && exponent < digits) {
        // The first exponent + 1 digits, a point, the rest: the digits after `exponent` of
        // the sixteen move up by one byte to make room for the point.
        *p = first;
        if (last <= exponent) {
            store(p + 1, text);
            return p + exponent + 1;
        }
        const auto e = std::size_t(exponent);
        const __m128i before =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pointMasks.before[e].data()));
        const __m128i point =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(pointMasks.point[e].data()));
        store(p + 1, _mm_or_si128(_mm_or_si128(_mm_and_si128(before, text), point),
                                  _mm_slli_si128(_mm_andnot_si128(before, text), 1)));
        p[17] = char('0' + (_mm_extract_epi16(values, 7) >> 8));
        return p + last + 2;
    }
    if (exponent < 0 && exponent >= -4) {
        // "0." then -exponent - 1 zeros, then the digits.
        std::memcpy(p, "0.0000", 6);
        p += 1 - exponent;
        *p = first;
        store(p + 1, text);
        return p + last + 1;
    }
    *p++ = first;
    if (last > 0) {
        *p++ = '.';
        store(p, text);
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
#endif
}

void appendNumber17(std::string& out, double value) {
    char text[longestNumber17];
    out.append(text, std::size_t(writeNumber17(text, value) - text));
}

}  // namespace kav
