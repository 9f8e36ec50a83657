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
void sortPoints(Vector& x, Vector& y) {
    if (std::is_sorted(x.begin(), x.end())) {
        // Already ascending, as measured curves and grids are: only repeats to find.
        for (std::size_t i = 1; i < x.size(); ++i) {
            if (x[i - 1] == x[i]) {
                throw Error("A spline needs distinct abscissae: the abscissa " + text(x[i]) +
                            " occurs at points " + std::to_string(i) + " and " +
                            std::to_string(i + 1) + ".");
            }
        }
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

// A tridiagonal system: sub[j] s[j-1] + diag[j] s[j] + sup[j] s[j+1] = rhs[j].
struct Tridiagonal {
    Vector sub, diag, sup, rhs;
};

// Gaussian elimination without pivoting; the systems below are diagonally dominant.
Vector solve(Tridiagonal m) {
    const std::size_t n = m.diag.size();
    for (std::size_t j = 1; j < n; ++j) {
        const double w = m.sub[j] / m.diag[j - 1];
        m.diag[j] -= w * m.sup[j - 1];
        m.rhs[j] -= w * m.rhs[j - 1];
    }
    Vector s(n);
    s[n - 1] = m.rhs[n - 1] / m.diag[n - 1];
    for (std::size_t j = n - 1; j-- > 0;) {
        s[j] = (m.rhs[j] - m.sup[j] * s[j + 1]) / m.diag[j];
    }
    return s;
}

// The slopes s at the knots of the not-a-knot spline (n >= 4 knots, h the n - 1 interval
// widths, del the divided differences). At every interior knot j the second derivative is
// continuous:
//   h[j] s[j-1] + 2 (h[j-1] + h[j]) s[j] + h[j-1] s[j+1] = 3 (h[j] del[j-1] + h[j-1] del[j]);
// at the second knot the third derivative is continuous, with H = h[0] + h[1]:
//   h[1] s[0] + H s[1] = ((h[0] + 2 H) h[1] del[0] + h[0]^2 del[1]) / H,
// and likewise at the last-but-one knot. The end conditions are first used to take s[0] and
// s[n-1] out of the neighbouring rows, worked out by hand so that no two large terms cancel
// (eliminating numerically loses digits when a first or last interval is short):
//   H s[1] + h[0] s[2] = (h[1]^2 del[0] + h[0] (2 h[0] + 3 h[1]) del[1]) / H.
// That leaves a diagonally dominant system for s[1] ... s[n-2]; s[0] and s[n-1] then follow
// from the end conditions.
Vector notAKnotSlopes(const Vector& h, const Vector& del) {
    const std::size_t n = h.size() + 1;
    const std::size_t inner = n - 2;  // unknowns s[1] ... s[n-2]
    Tridiagonal m{Vector(inner, 0.0), Vector(inner, 0.0), Vector(inner, 0.0), Vector(inner, 0.0)};
    for (std::size_t j = 1; j + 1 < n; ++j) {
        m.sub[j - 1] = h[j];
        m.diag[j - 1] = 2.0 * (h[j - 1] + h[j]);
        m.sup[j - 1] = h[j - 1];
        m.rhs[j - 1] = 3.0 * (h[j] * del[j - 1] + h[j - 1] * del[j]);
    }
    const double first = h[0] + h[1];
    m.diag[0] = first;
    m.rhs[0] = (h[1] * h[1] * del[0] + h[0] * (2.0 * h[0] + 3.0 * h[1]) * del[1]) / first;
    const double a = h[n - 3];
    const double b = h[n - 2];
    const double last = a + b;
    m.diag[inner - 1] = last;
    m.rhs[inner - 1] = (a * a * del[n - 2] + b * (2.0 * b + 3.0 * a) * del[n - 3]) / last;
    const Vector interior = solve(std::move(m));

    Vector s(n);
    std::copy(interior.begin(), interior.end(), s.begin() + 1);
    const double rhsFirst = ((h[0] + 2.0 * first) * h[1] * del[0] + h[0] * h[0] * del[1]) / first;
    s[0] = (rhsFirst - first * s[1]) / h[1];
    const double rhsLast = (b * b * del[n - 3] + (2.0 * last + b) * a * del[n - 2]) / last;
    s[n - 1] = (rhsLast - last * s[n - 2]) / a;
    return s;
}

// The slopes at the knots; two points: the line, three points: the parabola through them.
Vector knotSlopes(const Vector& h, const Vector& del) {
    if (h.size() == 1) {
        return {del[0], del[0]};
    }
    if (h.size() == 2) {
        const double c = (del[1] - del[0]) / (h[0] + h[1]);
        return {del[0] - c * h[0], del[0] + c * h[0], del[1] + c * h[1]};
    }
    return notAKnotSlopes(h, del);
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

Spline::Spline(Vector x, Vector y) {
    checkPoints(x, y);
    sortPoints(x, y);
    const std::size_t n = x.size();
    Vector h(n - 1);
    Vector del(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        h[i] = x[i + 1] - x[i];
        del[i] = (y[i + 1] - y[i]) / h[i];
    }
    const Vector s = knotSlopes(h, del);
    pieces_.reserve(n - 1);
    if (n <= 3) {  // line or parabola: the coefficients in closed form
        const double c = n == 2 ? 0.0 : (del[1] - del[0]) / (h[0] + h[1]);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            pieces_.push_back({x[i], y[i], s[i], c, 0.0});
        }
        below_ = pieces_.front();
        above_ = {x[n - 1], y[n - 1], s[n - 1], c, 0.0};
    } else {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            pieces_.push_back(hermite(x[i], y[i], s[i], x[i + 1], y[i + 1], s[i + 1], false));
        }
        // The first two pieces are one cubic, and so are the last two. Outside the points
        // that cubic is written around the nearest point and taken over both intervals, so a
        // short end interval does not magnify rounding far out.
        below_ = hermite(x[0], y[0], s[0], x[2], y[2], s[2], false);
        above_ = hermite(x[n - 3], y[n - 3], s[n - 3], x[n - 1], y[n - 1], s[n - 1], true);
    }
    x_ = std::move(x);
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
