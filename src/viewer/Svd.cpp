#include "viewer/Svd.h"

#include "platform/Contract.h"

#include <algorithm>
#include <cmath>

namespace {

// A Householder reflector H = I + u u^T / h acting on coordinates first..first + u.size() - 1;
// h == 0 stands for the identity (the column or row was zero already).
struct Reflector {
    int first = 0;
    std::vector<double> u;
    double h = 0;
};

// Builds the reflector that maps x onto (beta, 0, ..., 0) and returns beta. The vector is scaled by the
// sum of its magnitudes first, so squaring neither overflows nor underflows.
double MakeReflector(std::vector<double> x, int first, Reflector& reflector)
{
    reflector.first = first;
    reflector.h = 0;
    double scale = 0;
    for (double value : x)
        scale += std::abs(value);
    if (scale == 0) {
        reflector.u.clear();
        return 0;
    }
    double s = 0;
    for (double& value : x) {
        value /= scale;
        s += value * value;
    }
    const double f = x[0];
    const double g = -std::copysign(std::sqrt(s), f);
    reflector.h = f * g - s; // = -u^T u / 2, never 0 here
    x[0] = f - g;
    reflector.u = std::move(x);
    return scale * g;
}

// Reduces a (rows >= cols) to upper bidiagonal form B = Hl^T a Hr: diagonal d, superdiagonal e
// (e[i] couples columns i - 1 and i; e[0] is 0). Returns the reflectors applied on each side.
void Bidiagonalize(tMatrix a, std::vector<double>& d, std::vector<double>& e, std::vector<Reflector>& left,
                   std::vector<Reflector>& right)
{
    const int m = a.rows, n = a.cols;
    d.assign(n, 0);
    e.assign(n, 0);
    left.assign(n, {});
    right.assign(n, {});
    for (int i = 0; i < n; ++i) {
        std::vector<double> column(m - i);
        for (int k = i; k < m; ++k)
            column[k - i] = a(k, i);
        d[i] = MakeReflector(std::move(column), i, left[i]);
        if (left[i].h != 0) {
            const std::vector<double>& u = left[i].u;
            for (int j = i + 1; j < n; ++j) {
                double t = 0;
                for (int k = i; k < m; ++k)
                    t += u[k - i] * a(k, j);
                t /= left[i].h;
                for (int k = i; k < m; ++k)
                    a(k, j) += t * u[k - i];
            }
        }
        if (i + 1 >= n)
            continue;
        std::vector<double> row(n - i - 1);
        for (int k = i + 1; k < n; ++k)
            row[k - i - 1] = a(i, k);
        e[i + 1] = MakeReflector(std::move(row), i + 1, right[i]);
        if (right[i].h != 0) {
            const std::vector<double>& u = right[i].u;
            for (int r = i + 1; r < m; ++r) {
                double t = 0;
                for (int k = i + 1; k < n; ++k)
                    t += a(r, k) * u[k - i - 1];
                t /= right[i].h;
                for (int k = i + 1; k < n; ++k)
                    a(r, k) += t * u[k - i - 1];
            }
        }
    }
}

// q := H q for the columns from `firstColumn` on; the columns before it are unit vectors that H leaves
// alone.
void ApplyReflector(const Reflector& reflector, tMatrix& q, int firstColumn)
{
    if (reflector.h == 0)
        return;
    const int first = reflector.first;
    const int length = static_cast<int>(reflector.u.size());
    for (int j = firstColumn; j < q.cols; ++j) {
        double t = 0;
        for (int k = 0; k < length; ++k)
            t += reflector.u[k] * q(first + k, j);
        t /= reflector.h;
        for (int k = 0; k < length; ++k)
            q(first + k, j) += t * reflector.u[k];
    }
}

// Rotates columns i and j of q by the plane rotation (c, s).
void RotateColumns(tMatrix& q, int i, int j, double c, double s)
{
    for (int r = 0; r < q.rows; ++r) {
        const double y = q(r, i), z = q(r, j);
        q(r, i) = y * c + z * s;
        q(r, j) = z * c - y * s;
    }
}

bool Negligible(double value, double norm) { return std::abs(value) + norm == norm; }

// Diagonalises the bidiagonal (d, e) by implicitly shifted QR steps, carrying the rotations into the
// columns of u and v. False when a singular value needs more than 30 steps.
bool DiagonalizeBidiagonal(std::vector<double>& d, std::vector<double>& e, tMatrix& u, tMatrix& v)
{
    constexpr int kMaxSteps = 30;
    const int n = static_cast<int>(d.size());
    double norm = 0;
    for (int i = 0; i < n; ++i)
        norm = std::max(norm, std::abs(d[i]) + std::abs(e[i]));

    for (int k = n - 1; k >= 0; --k) {
        for (int step = 0;; ++step) {
            // The unreduced block ending at k starts at l: e[l] is negligible (e[0] always is), or
            // d[l - 1] is, in which case e[l] is chased out by rotations from the left.
            int l = k;
            bool cancel = false;
            for (; l >= 0; --l) {
                if (Negligible(e[l], norm))
                    break;
                if (Negligible(d[l - 1], norm)) {
                    cancel = true;
                    break;
                }
            }
            if (cancel) {
                double c = 0, s = 1;
                for (int i = l; i <= k; ++i) {
                    const double f = s * e[i];
                    e[i] *= c;
                    if (Negligible(f, norm))
                        break;
                    const double g = d[i];
                    const double h = std::hypot(f, g);
                    d[i] = h;
                    c = g / h;
                    s = -f / h;
                    RotateColumns(u, l - 1, i, c, s);
                }
            }
            const double z = d[k];
            if (l == k) {
                if (z < 0) {
                    d[k] = -z;
                    for (int r = 0; r < v.rows; ++r)
                        v(r, k) = -v(r, k);
                }
                break;
            }
            if (step == kMaxSteps)
                return false;

            // Shift from the trailing 2 x 2 block, then chase the bulge down from l to k.
            double x = d[l];
            double y = d[k - 1];
            double g = e[k - 1];
            double h = e[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2 * h * y);
            g = std::hypot(f, 1.0);
            f = ((x - z) * (x + z) + h * (y / (f + std::copysign(g, f)) - h)) / x;
            double c = 1, s = 1;
            for (int j = l; j < k; ++j) {
                const int i = j + 1;
                g = e[i];
                y = d[i];
                h = s * g;
                g *= c;
                double r = std::hypot(f, h);
                e[j] = r;
                c = r != 0 ? f / r : 1;
                s = r != 0 ? h / r : 0;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                RotateColumns(v, j, i, c, s);
                r = std::hypot(f, h);
                d[j] = r;
                if (r != 0) {
                    c = f / r;
                    s = h / r;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                RotateColumns(u, j, i, c, s);
            }
            e[l] = 0;
            e[k] = f;
            d[k] = x;
        }
    }
    return true;
}

} // namespace

bool DecomposeSvd(const tMatrix& a, tSvd& result)
{
    const int n = a.cols;
    const int m = std::max(a.rows, n);
    tMatrix padded(m, n);
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < n; ++c)
            padded(r, c) = a(r, c);

    std::vector<double> d, e;
    std::vector<Reflector> left, right;
    Bidiagonalize(padded, d, e, left, right);

    // U = Hl_0 ... Hl_{n-1} [I; 0] and V = Hr_0 ... Hr_{n-2}, built from the last reflector back.
    result.u = tMatrix(m, n);
    for (int i = 0; i < n; ++i)
        result.u(i, i) = 1;
    for (int i = n - 1; i >= 0; --i)
        ApplyReflector(left[i], result.u, i);
    result.v = tMatrix(n, n);
    for (int i = 0; i < n; ++i)
        result.v(i, i) = 1;
    for (int i = n - 2; i >= 0; --i)
        ApplyReflector(right[i], result.v, i + 1);

    const bool converged = DiagonalizeBidiagonal(d, e, result.u, result.v);
    result.singular = std::move(d);
    return converged;
}

std::vector<double> SolveWithSvd(const tSvd& svd, const std::vector<double>& b)
{
    const int m = svd.u.rows, n = svd.u.cols;
    std::vector<double> x(n, 0.0);
    double largest = 0;
    for (double w : svd.singular)
        largest = std::max(largest, w);
    const double cutoff = 1e-15 * largest;
    // x = V diag(1/w) U^T b over the singular values that are kept.
    for (int j = 0; j < n; ++j) {
        const double w = svd.singular[j];
        if (w == 0 || w < cutoff)
            continue;
        double t = 0;
        for (int r = 0; r < m && r < static_cast<int>(b.size()); ++r)
            t += svd.u(r, j) * b[r];
        t /= w;
        for (int i = 0; i < n; ++i)
            x[i] += svd.v(i, j) * t;
    }
    return x;
}

bool SolveLeastSquares(const tMatrix& a, const std::vector<double>& b, std::vector<double>& x)
{
    KORVATH_EXPECTS(static_cast<int>(b.size()) == a.rows);
    tSvd svd;
    if (!DecomposeSvd(a, svd)) {
        x.assign(a.cols, 0.0);
        return false;
    }
    x = SolveWithSvd(svd, b);
    return true;
}
