/*
 * Checks DecomposeSvd and SolveLeastSquares on tMatrix. Decompositions of tall, square, wide,
 * rank-deficient, zero and badly scaled matrices are multiplied back and tested for orthonormal
 * factors. Singular values are compared with values known by hand. Least-squares solutions are
 * compared with worked answers, including the smallest-norm answer when many solutions exist and
 * the cut-off below which small singular values count as zero.
 */
#include "viewer/Svd.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

tMatrix MatrixOf(int rows, int cols, std::initializer_list<double> values)
{
    tMatrix a(rows, cols);
    // Values are copied in row order, as the cases lay them out; if the list is shorter than the
    // matrix, the remaining entries keep their constructed values.
    std::copy(values.begin(), values.end(), a.values.begin());
    return a;
}

tMatrix RandomMatrix(int rows, int cols, unsigned seed)
{
    // Entries are uniform in [-10, 10) from a seeded generator, so each case is repeatable.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-10, 10);
    tMatrix a(rows, cols);
    for (double& v : a.values)
        v = value(random);
    return a;
}

std::vector<double> SortedDescending(std::vector<double> values)
{
    std::sort(values.begin(), values.end(), std::greater<>());
    return values;
}

// U diag(w) V^T must give back A (padded with zero rows), U's and V's columns must be orthonormal
// and the singular values non-negative.
void ExpectValidDecomposition(const tMatrix& a, const tSvd& svd, const std::string& name)
{
    // U is m x n with m at least n, so a wide 3 x 6 matrix gets a 6 x 6 U whose extra rows must
    // reconstruct to zero.
    const int n = a.cols, m = std::max(a.rows, n);
    ASSERT_EQ(svd.u.rows, m) << name;
    ASSERT_EQ(svd.u.cols, n) << name;
    ASSERT_EQ(svd.v.rows, n) << name;
    // The reconstruction tolerance scales with the largest entry but never drops below 1 times
    // 1e-12; the biquadratic rows reach 4e8, which allows 4e-4.
    double scale = 1;
    for (double v : a.values)
        scale = std::max(scale, std::abs(v));
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < n; ++c) {
            double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += svd.u(r, k) * svd.singular[k] * svd.v(c, k);
            const double expected = r < a.rows ? a(r, c) : 0.0;
            EXPECT_NEAR(sum, expected, 1e-12 * scale) << name << " at " << r << "," << c;
        }
    // All n columns of U and of V must be orthonormal, including those paired with zero singular
    // values in the rank-deficient and zero cases.
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(svd.singular[i], 0.0) << name;
        for (int j = 0; j < n; ++j) {
            double uu = 0, vv = 0;
            for (int r = 0; r < m; ++r)
                uu += svd.u(r, i) * svd.u(r, j);
            for (int r = 0; r < n; ++r)
                vv += svd.v(r, i) * svd.v(r, j);
            EXPECT_NEAR(uu, i == j ? 1.0 : 0.0, 1e-12) << name << " U columns " << i << "," << j;
            EXPECT_NEAR(vv, i == j ? 1.0 : 0.0, 1e-12) << name << " V columns " << i << "," << j;
        }
    }
}

} // namespace

TEST(Svd, ReconstructsEveryShapeAndRank)
{
    tMatrix repeated = RandomMatrix(6, 4, 7); // columns 0 and 2 equal, column 3 zero: rank 2
    for (int r = 0; r < 6; ++r) {
        repeated(r, 2) = repeated(r, 0);
        repeated(r, 3) = 0;
    }
    const struct {
        const char* name;
        tMatrix a;
    } cases[] = {
        {"tall 9x6", RandomMatrix(9, 6, 1)},
        {"square 6x6", RandomMatrix(6, 6, 2)},
        {"wide 3x6", RandomMatrix(3, 6, 3)},
        {"single row", RandomMatrix(1, 6, 4)},
        {"rank 2 of 6x4", repeated},
        {"zero 3x3", tMatrix(3, 3)},
        {"1x1", MatrixOf(1, 1, {-5})},
        {"biquadratic rows in pixels", MatrixOf(4, 6, {1, 0, 0, 0, 0, 0,        //
                                                       1, 20000, 0, 4e8, 0, 0,  //
                                                       1, 0, 15000, 0, 0, 2.25e8, //
                                                       1, 20000, 15000, 4e8, 3e8, 2.25e8})},
    };
    for (const auto& c : cases) {
        tSvd svd;
        // DecomposeSvd must report success for every case, the zero matrix included.
        ASSERT_TRUE(DecomposeSvd(c.a, svd)) << c.name;
        ExpectValidDecomposition(c.a, svd, c.name);
    }
}

TEST(Svd, KnownSingularValues)
{
    const struct {
        const char* name;
        tMatrix a;
        std::vector<double> singular;
    } cases[] = {
        {"diagonal with a negative and a zero entry", MatrixOf(3, 3, {3, 0, 0, 0, -4, 0, 0, 0, 0}), {4, 3, 0}},
        {"2x2", MatrixOf(2, 2, {3, 0, 4, 5}), {3 * std::sqrt(5.0), std::sqrt(5.0)}},
        // The outer product of (1, 2, 2) and (2, 1, 2, 4): one singular value |u| |v| = 3 x 5.
        {"rank 1", MatrixOf(3, 4, {2, 1, 2, 4, 4, 2, 4, 8, 4, 2, 4, 8}), {15, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        tSvd svd;
        ASSERT_TRUE(DecomposeSvd(c.a, svd)) << c.name;
        // The order of the singular values is not asserted, so they are sorted descending before
        // the comparison.
        const std::vector<double> got = SortedDescending(svd.singular);
        // There is one singular value per column, so the 3 x 4 rank-1 matrix yields four, three of
        // them zero.
        ASSERT_EQ(got.size(), c.singular.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.singular[i], 1e-12) << c.name << " value " << i;
    }
}

TEST(Svd, SolvesLeastSquaresAndPicksTheSmallestNorm)
{
    const struct {
        const char* name;
        tMatrix a;
        std::vector<double> b, x;
    } cases[] = {
        // A line through (0, 1), (1, 3), (2, 5), (3, 7.5): the normal equations give 0.9 + 2.15 t.
        {"overdetermined", MatrixOf(4, 2, {1, 0, 1, 1, 1, 2, 1, 3}), {1, 3, 5, 7.5}, {0.9, 2.15}},
        {"underdetermined", MatrixOf(1, 2, {1, 1}), {2}, {1, 1}},
        {"equal columns", MatrixOf(2, 2, {1, 1, 2, 2}), {1, 2}, {0.5, 0.5}},
        // Below 1e-15 of the largest a singular value counts as zero; above it, it does not.
        {"below the cut-off", MatrixOf(2, 2, {1, 0, 0, 1e-17}), {1, 1}, {1, 0}},
        {"above the cut-off", MatrixOf(2, 2, {1, 0, 0, 1e-14}), {1, 1}, {1, 1e14}},
        {"zero matrix", tMatrix(2, 2), {1, 1}, {0, 0}},
    };
    // In the cut-off pair, 1e-17 is below 1e-15 x 1, so its component drops to 0, while 1e-14 is
    // kept and gives 1 / 1e-14 = 1e14. Equal columns mean x + y = 1 twice over, whose
    // smallest-norm answer is (0.5, 0.5).
    for (const auto& c : cases) {
        std::vector<double> x;
        ASSERT_TRUE(SolveLeastSquares(c.a, c.b, x)) << c.name;
        ASSERT_EQ(x.size(), c.x.size()) << c.name;
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(x[i], c.x[i], 1e-9 * std::max(1.0, std::abs(c.x[i]))) << c.name << " x" << i;
    }
}
