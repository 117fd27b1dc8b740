#include "models/PowerAmpReduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr std::size_t size = 7;
constexpr std::size_t kept = 2;

// Reference: the full system (G + D) x = D previous + c + s u, solved directly
// with partial pivoting.
std::array<double, size> solveFull(const CircuitNetwork<size>& n, const std::array<double, size>& previous, double u)
{
    std::array<std::array<double, size + 1>, size> m {};
    for (std::size_t r = 0; r < size; ++r)
    {
        double rhs = n.c[r] + n.s[r] * u;
        for (std::size_t j = 0; j < size; ++j)
        {
            m[r][j] = n.g[r][j] + n.d[r][j];
            rhs += n.d[r][j] * previous[j];
        }
        m[r][size] = rhs;
    }
    for (std::size_t p = 0; p < size; ++p)
    {
        std::size_t best = p;
        for (std::size_t r = p + 1; r < size; ++r)
            if (std::fabs(m[r][p]) > std::fabs(m[best][p]))
                best = r;
        std::swap(m[p], m[best]);
        for (std::size_t r = 0; r < size; ++r)
        {
            if (r == p)
                continue;
            const double f = m[r][p] / m[p][p];
            for (std::size_t j = p; j <= size; ++j)
                m[r][j] -= f * m[p][j];
        }
    }
    std::array<double, size> x {};
    for (std::size_t r = 0; r < size; ++r)
        x[r] = m[r][size] / m[r][r];
    return x;
}

// A network shaped like the amp's: nodes with conductances and capacitors,
// an inductive branch with a winding resistance, a supply and an input.
CircuitNetwork<size> exampleNetwork(double rate)
{
    CircuitNetwork<size> n;
    stampConductance(n, 0, 2, 1e-3);
    stampCapacitor(n, 0, 3, rate, 1e-6);
    stampConductance(n, 1, 4, 2e-4);
    stampConductance(n, 1, groundNode, 5e-5);
    stampCapacitor(n, 2, groundNode, rate, 2.2e-7);
    stampConductance(n, 2, 3, 1e-2);
    stampConductance(n, 3, groundNode, 1.0 / 8.0);
    stampCapacitor(n, 4, 5, rate, 4.7e-8);
    stampConductance(n, 5, groundNode, 1e-4);
    stampInductor(n, 4, groundNode, 6, rate, 150.0, 2.5);
    n.c[6] = 300.0; // the branch's bottom end sits on a fixed supply
    n.s[2] = 1.0 / 33000.0;
    stampConductance(n, 2, groundNode, 1.0 / 33000.0);
    return n;
}
}

// Reducing to the first variables, solving those and recovering the rest must
// give the same solution as solving the whole system, step after step.
TEST(PowerAmpReduction, ReducedSolveMatchesFullSolve)
{
    const double rate = 48000.0;
    const CircuitNetwork<size> network = exampleNetwork(rate);
    ReducedNetwork<size, kept> reduced;
    reduceNetwork(network, false, reduced);

    std::mt19937 random(7);
    std::uniform_real_distribution<double> input(-2.0, 2.0);
    std::array<double, size> full {};
    std::array<double, size> viaReduction {};
    for (int step = 0; step < 50; ++step)
    {
        const double u = input(random);
        const std::array<double, size> expected = solveFull(network, full, u);

        const std::array<double, kept> b = keptRightHandSide(reduced, viaReduction, u);
        const auto& y = reduced.y;
        const double det = y[0][0] * y[1][1] - y[0][1] * y[1][0];
        const std::array<double, kept> x = { (b[0] * y[1][1] - y[0][1] * b[1]) / det,
                                             (y[0][0] * b[1] - y[1][0] * b[0]) / det };
        recoverNetwork(reduced, viaReduction, viaReduction, u, x);
        full = expected;

        for (std::size_t i = 0; i < size; ++i)
            ASSERT_NEAR(viaReduction[i], expected[i], 1e-9 * (1.0 + std::fabs(expected[i]))) << "step " << step << " variable " << i;
    }
}

// At rate 0 a node held only by a capacitor floats and a lossless inductor
// row is empty on its diagonal: both are filled with 1e-12 so the rest point
// stays finite.
TEST(PowerAmpReduction, ZeroDiagonalIsFilledOnlyWhenAsked)
{
    CircuitNetwork<3> n;
    stampCapacitor(n, 0, 1, 0.0, 1e-6); // at rate 0: node 0 floats
    stampConductance(n, 1, groundNode, 1e-3);
    stampInductor(n, 1, groundNode, 2, 0.0, 0.0, 0.01);

    ReducedNetwork<3, 1> filled;
    reduceNetwork(n, true, filled);
    EXPECT_EQ(filled.y[0][0], 1e-12);
    for (const auto& row : filled.recoverKept)
        EXPECT_TRUE(std::isfinite(row[0]));

    ReducedNetwork<3, 1> unfilled;
    reduceNetwork(n, false, unfilled);
    EXPECT_EQ(unfilled.y[0][0], 0.0);
}
