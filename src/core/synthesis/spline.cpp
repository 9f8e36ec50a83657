#include "core/synthesis/spline.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace kav {

namespace {

// The shortest text that reads back to the same double, for messages.
std::string text(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

void checkFinite(const Vector& values, const char* what) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            throw Error("A spline needs finite values: the " + std::string(what) + " of point " +
                        std::to_string(i + 1) + " is " + text(values[i]) + ".");
        }
    }
}

void checkPoints(const Vector& x, const Vector& y) {
    if (x.size() != y.size()) {
        throw Error("A spline needs one ordinate per abscissa: " + std::to_string(x.size()) +
                    " abscissae and " + std::to_string(y.size()) + " ordinates were given.");
    }
    if (x.size() < 2) {
        throw Error("A spline needs at least two points; " + std::to_string(x.size()) + " given.");
    }
    checkFinite(x, "abscissa");
    checkFinite(y, "ordinate");
}

// Sorts `order` (point indices) by abscissa, equal abscissae in their given order, by moving
// each point back past the larger ones before it; false, with `order` unfinished, when that
// takes more than `budget` moves.
bool insertionSorted(std::vector<std::size_t>& order, const Vector& x, std::size_t budget) {
    std::size_t moves = 0;
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t point = order[i];
        std::size_t j = i;
        for (; j > 0 && x[order[j - 1]] > x[point]; --j) {
            if (++moves > budget) {
                return false;
            }
            order[j] = order[j - 1];
        }
        order[j] = point;
    }
    return true;
}

// The point indices in ascending order of abscissa, equal abscissae in their given order.
// Resampled curves come nearly sorted (a bleed curve may wiggle at its start), which a few
// moves per point put right; anything else is merge-sorted. The order is the same either way.
std::vector<std::size_t> ascendingOrder(const Vector& x) {
    std::vector<std::size_t> order(x.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (insertionSorted(order, x, 8 * x.size())) {
        return order;
    }
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&x](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    return order;
}

// Puts the points in ascending order of abscissa, pairs kept together, and refuses an
// abscissa that occurs twice: the curve would have two values there.
// Ascending abscissae, as measured curves and grids are: only repeats to find.
void checkRepeats(const Vector& x) {
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] == x[i]) {
            throw Error("A spline needs distinct abscissae: the abscissa " + text(x[i]) +
                        " occurs at points " + std::to_string(i) + " and " + std::to_string(i + 1) +
                        ".");
        }
    }
}

void sortPoints(Vector& x, Vector& y) {
    if (std::is_sorted(x.begin(), x.end())) {
        checkRepeats(x);
        return;
    }
    const std::vector<std::size_t> order = ascendingOrder(x);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t a = std::min(order[i - 1], order[i]);
        const std::size_t b = std::max(order[i - 1], order[i]);
        if (x[a] == x[b]) {
            throw Error("A spline needs distinct abscissae: the abscissa " + text(x[a]) +
                        " occurs at points " + std::to_string(a + 1) + " and " +
                        std::to_string(b + 1) + ".");
        }
    }
    Vector xs(x.size());
    Vector ys(y.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        xs[i] = x[order[i]];
        ys[i] = y[order[i]];
    }
    x = std::move(xs);
    y = std::move(ys);
}

// The slopes s at the knots of the not-a-knot spline through n >= 4 ascending points, with
// h[j] = x[j+1] - x[j] the interval widths and del[j] = (y[j+1] - y[j]) / h[j] the divided
// differences. At every interior knot j the second derivative is continuous:
//   h[j] s[j-1] + 2 (h[j-1] + h[j]) s[j] + h[j-1] s[j+1] = 3 (h[j] del[j-1] + h[j-1] del[j]);
// at the second knot the third derivative is continuous, with H = h[0] + h[1]:
//   h[1] s[0] + H s[1] = ((h[0] + 2 H) h[1] del[0] + h[0]^2 del[1]) / H,
// and likewise at the last-but-one knot. The end conditions are first used to take s[0] and
// s[n-1] out of the neighbouring rows, worked out by hand so that no two large terms cancel
// (eliminating numerically loses digits when a first or last interval is short):
//   H s[1] + h[0] s[2] = (h[1]^2 del[0] + h[0] (2 h[0] + 3 h[1]) del[1]) / H.
// That leaves a diagonally dominant tridiagonal system for s[1] ... s[n-2], solved by
// Gaussian elimination without pivoting; s[0] and s[n-1] then follow from the end
// conditions. The widths and differences are worked out where they are needed rather than
// kept, and the system's right-hand side turns into the slopes in place: a spline through
// thousands of points needs two vectors of memory.
// `diag` is memory the caller lends for the system's diagonal (n - 2 numbers); what it holds
// afterwards is of no use.
Vector notAKnotSlopes(const Vector& x, const Vector& y, Vector& diag) {
    const std::size_t n = x.size();
    const auto h = [&](std::size_t j) { return x[j + 1] - x[j]; };
    const auto del = [&](std::size_t j) { return (y[j + 1] - y[j]) / h(j); };
    const std::size_t inner = n - 2;  // unknowns s[1] ... s[n-2], row r for knot r + 1
    // The rows: sub[r] = h[r + 1], sup[r] = h[r] (the first row has no sub, the last no sup).
    if (diag.size() < inner) {
        diag.resize(inner);
    }
    Vector s(n);  // s[r + 1] holds row r's right-hand side until it is solved
    const double h0 = h(0), h1 = h(1), del0 = del(0), del1 = del(1);
    const double first = h0 + h1;
    const double a = h(n - 3);
    const double b = h(n - 2);
    const double delA = del(n - 3), delB = del(n - 2);
    const double last = a + b;
    const double lastRhs = (a * a * delB + b * (2.0 * b + 3.0 * a) * delA) / last;
    // The first row, then each further row set up and at once rid of its sub-diagonal term
    // h[r + 1] through row r - 1: the elimination is a chain of divisions, one row waiting for
    // the one before, and setting up the next row (a division of its own) fills the wait.
    // Each width and difference is worked out once and handed on to the next row; the last
    // row's own terms replace those of the interior rows' rule.
    diag[0] = first;
    s[1] = (h1 * h1 * del0 + h0 * (2.0 * h0 + 3.0 * h1) * del1) / first;
    double left = h1;  // h[r], for row r
    double delLeft = del1;
    double below = h0;  // h[r - 1]
    for (std::size_t r = 1; r < inner; ++r) {
        const double right = h(r + 1);
        double rowDiag = last;
        double rowRhs = lastRhs;
        if (r + 1 < inner) {
            const double delRight = (y[r + 2] - y[r + 1]) / right;
            rowDiag = 2.0 * (left + right);
            rowRhs = 3.0 * (right * delLeft + left * delRight);
            delLeft = delRight;
        }
        const double w = right / diag[r - 1];
        diag[r] = rowDiag - w * below;
        s[r + 1] = rowRhs - w * s[r];
        below = left;
        left = right;
    }
    // Back substitution.
    s[inner] = s[inner] / diag[inner - 1];
    for (std::size_t r = inner - 1; r-- > 0;) {
        s[r + 1] = (s[r + 1] - h(r) * s[r + 2]) / diag[r];
    }
    const double rhsFirst = ((h0 + 2.0 * first) * h1 * del0 + h0 * h0 * del1) / first;
    s[0] = (rhsFirst - first * s[1]) / h1;
    const double rhsLast = (b * b * delA + (2.0 * last + b) * a * delB) / last;
    s[n - 1] = (rhsLast - last * s[n - 2]) / a;
    return s;
}

// The slopes at the knots of two points (the line) or three (the parabola through them).
Vector lineOrParabolaSlopes(const Vector& h, const Vector& del) {
    if (h.size() == 1) {
        return {del[0], del[0]};
    }
    const double c = (del[1] - del[0]) / (h[0] + h[1]);
    return {del[0] - c * h[0], del[0] + c * h[0], del[1] + c * h[1]};
}

}  // namespace

double Spline::Cubic::operator()(double x) const {
    const double t = x - at;
    return y + t * (b + t * (c + t * d));
}

// The cubic through (xl, yl) and (xr, yr) with slopes sl and sr there, written around xl
// (or around xr when `aroundRight`).
Spline::Cubic Spline::hermite(double xl, double yl, double sl, double xr, double yr, double sr,
                              bool aroundRight) {
    const double h = xr - xl;
    const double del = (yr - yl) / h;
    const double d = (sl + sr - 2.0 * del) / (h * h);
    if (aroundRight) {
        return {xr, yr, sr, (sl + 2.0 * sr - 3.0 * del) / h, d};
    }
    return {xl, yl, sl, (3.0 * del - 2.0 * sl - sr) / h, d};
}

Spline::Cubic Spline::piece(const Vector& x, const Vector& y, const Vector& s, std::size_t i) {
    return hermite(x[i], y[i], s[i], x[i + 1], y[i + 1], s[i + 1], false);
}

// The first two pieces are one cubic, and so are the last two. Outside the points that cubic
// is written around the nearest point and taken over both intervals, so a short end interval
// does not magnify rounding far out.
Spline::Cubic Spline::belowFirst(const Vector& x, const Vector& y, const Vector& s) {
    return hermite(x[0], y[0], s[0], x[2], y[2], s[2], false);
}

Spline::Cubic Spline::aboveLast(const Vector& x, const Vector& y, const Vector& s) {
    const std::size_t n = x.size();
    return hermite(x[n - 3], y[n - 3], s[n - 3], x[n - 1], y[n - 1], s[n - 1], true);
}

Spline::Spline(Vector x, Vector y) {
    checkPoints(x, y);
    sortPoints(x, y);
    const std::size_t n = x.size();
    pieces_.reserve(n - 1);
    if (n <= 3) {  // line or parabola: the coefficients in closed form
        Vector h(n - 1);
        Vector del(n - 1);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            h[i] = x[i + 1] - x[i];
            del[i] = (y[i + 1] - y[i]) / h[i];
        }
        const Vector s = lineOrParabolaSlopes(h, del);
        const double c = n == 2 ? 0.0 : (del[1] - del[0]) / (h[0] + h[1]);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            pieces_.push_back({x[i], y[i], s[i], c, 0.0});
        }
        below_ = pieces_.front();
        above_ = {x[n - 1], y[n - 1], s[n - 1], c, 0.0};
    } else {
        Vector diag;
        const Vector s = notAKnotSlopes(x, y, diag);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            pieces_.push_back(piece(x, y, s, i));
        }
        below_ = belowFirst(x, y, s);
        above_ = aboveLast(x, y, s);
    }
    x_ = std::move(x);
}

void Spline::check(const Vector& x, const Vector& y) {
    checkPoints(x, y);
    if (std::is_sorted(x.begin(), x.end())) {
        checkRepeats(x);
    } else {
        Spline(x, y);
    }
}

Vector Spline::values(const Vector& x, const Vector& y, const Vector& xs) {
    checkPoints(x, y);
    if (x.size() <= 3 || !std::is_sorted(x.begin(), x.end())) {
        return Spline(x, y)(xs);  // few or unsorted points: the spline made whole
    }
    checkRepeats(x);
    // The values' memory holds the system's diagonal until the slopes are known.
    Vector out(xs.size());
    const Vector s = notAKnotSlopes(x, y, out);
    out.resize(xs.size());
    const std::size_t n = x.size();
    const std::size_t lastPiece = n - 2;
    // As operator()(xs) walks the pieces, each piece made when a point first falls in it.
    const Cubic below = belowFirst(x, y, s);
    const Cubic above = aboveLast(x, y, s);
    std::size_t i = 0;
    Cubic current = piece(x, y, s, 0);
    std::size_t currentPiece = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        const double at = xs[k];
        if (at < x.front()) {
            out[k] = below(at);
            continue;
        }
        if (at > x.back()) {
            out[k] = above(at);
            continue;
        }
        if (at < x[i]) {
            // the points went back: search again
            i = static_cast<std::size_t>(std::upper_bound(x.begin() + 1, x.end() - 1, at) -
                                         x.begin()) -
                1;
        }
        while (i < lastPiece && at >= x[i + 1]) {
            ++i;
        }
        if (i != currentPiece) {
            current = piece(x, y, s, i);
            currentPiece = i;
        }
        out[k] = current(at);
    }
    return out;
}

std::size_t Spline::pieceOf(double x) const {
    // Piece i covers [x_i, x_{i+1}); the last piece also takes the last point.
    const auto inner = std::upper_bound(x_.begin() + 1, x_.end() - 1, x);
    return static_cast<std::size_t>(inner - x_.begin()) - 1;
}

double Spline::operator()(double x) const {
    if (x < x_.front()) {
        return below_(x);
    }
    if (x > x_.back()) {
        return above_(x);
    }
    return pieces_[pieceOf(x)](x);
}

Vector Spline::operator()(const Vector& xs) const {
    Vector out(xs.size());
    const std::size_t lastPiece = pieces_.size() - 1;
    std::size_t i = 0;
    for (std::size_t k = 0; k < xs.size(); ++k) {
        const double x = xs[k];
        if (x < x_.front() || x > x_.back()) {
            out[k] = (*this)(x);
            continue;
        }
        if (x < x_[i]) {
            i = pieceOf(x);  // the points went back: search again
        }
        while (i < lastPiece && x >= x_[i + 1]) {
            ++i;
        }
        out[k] = pieces_[i](x);
    }
    return out;
}

}  // namespace kav
