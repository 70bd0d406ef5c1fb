#pragma once
// Singular value decomposition by the Golub-Reinsch method (Householder bidiagonalisation, then
// implicitly shifted QR steps on the bidiagonal), and the least-squares solve built on it. Small dense
// problems only: the calibration fit has six unknowns.

#include <cstddef>
#include <vector>

// A dense matrix of doubles, row-major.
struct tMatrix {
    int rows = 0, cols = 0;
    std::vector<double> values;

    tMatrix() = default;
    tMatrix(int rows, int cols) : rows(rows), cols(cols), values(static_cast<std::size_t>(rows) * cols, 0.0) {}
    double& operator()(int r, int c) { return values[static_cast<std::size_t>(r) * cols + c]; }
    double operator()(int r, int c) const { return values[static_cast<std::size_t>(r) * cols + c]; }
};

struct tSvd {
    tMatrix u;                   // rows x n, orthonormal columns (where the singular value is not 0)
    std::vector<double> singular; // n values, each >= 0, in no particular order
    tMatrix v;                   // n x n, orthogonal
};

// Decomposes A (m x n) into U diag(singular) V^T. A matrix with fewer rows than columns is treated
// as if padded with zero rows, so U then has n rows. Each singular value gets at most 30 QR steps;
// false when one of them does not converge (the result is then unusable).
bool DecomposeSvd(const tMatrix& a, tSvd& result);

// The least-squares solution of A x = b from its decomposition: singular values below
// 1e-15 x the largest count as 0 and are left out, so an underdetermined or rank-deficient system
// gets the solution of smallest norm.
std::vector<double> SolveWithSvd(const tSvd& svd, const std::vector<double>& b);

// Solves A x = b by DecomposeSvd and SolveWithSvd; false (and x all 0) when the decomposition does
// not converge.
bool SolveLeastSquares(const tMatrix& a, const std::vector<double>& b, std::vector<double>& x);
