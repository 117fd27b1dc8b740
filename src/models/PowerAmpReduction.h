#pragma once

#include <array>
#include <cstddef>

// A linear network in modified nodal form, discretised by backward Euler:
//
//     (G + D) x[n] = D x[n-1] + c + s u[n]
//
// G holds conductances and winding resistances, D the rate-proportional part
// (fs*C of capacitors, -fs*L of windings), c the fixed supply terms and s the
// injection of the network's input u. Writing the companion history as D
// times the previous solution keeps one stamp per element.
template <std::size_t N>
struct CircuitNetwork
{
    std::array<std::array<double, N>, N> g {};
    std::array<std::array<double, N>, N> d {};
    std::array<double, N> c {};
    std::array<double, N> s {};
};

// Node index for ground in the stamping helpers.
constexpr int groundNode = -1;

template <std::size_t N>
void stampConductance(std::array<std::array<double, N>, N>& m, int a, int b, double value)
{
    if (a != groundNode)
        m[a][a] += value;
    if (b != groundNode)
        m[b][b] += value;
    if (a != groundNode && b != groundNode)
    {
        m[a][b] -= value;
        m[b][a] -= value;
    }
}

template <std::size_t N>
void stampConductance(CircuitNetwork<N>& network, int a, int b, double conductance)
{
    stampConductance(network.g, a, b, conductance);
}

template <std::size_t N>
void stampCapacitor(CircuitNetwork<N>& network, int a, int b, double rate, double capacitance)
{
    stampConductance(network.d, a, b, rate * capacitance);
}

// An inductive branch from node `top` to node `bottom` whose current is
// variable `branch`: the current leaves `top` and enters `bottom`, and the
// branch row reads V_top - V_bottom - R i - fs L i = -fs L i_previous.
// Mutual terms of coupled windings are added to `d` by the caller.
template <std::size_t N>
void stampInductor(CircuitNetwork<N>& network, int top, int bottom, int branch, double rate, double resistance,
                   double inductance)
{
    if (top != groundNode)
    {
        network.g[top][branch] += 1.0;
        network.g[branch][top] += 1.0;
    }
    if (bottom != groundNode)
    {
        network.g[bottom][branch] -= 1.0;
        network.g[branch][bottom] -= 1.0;
    }
    network.g[branch][branch] -= resistance;
    network.d[branch][branch] -= rate * inductance;
}

// The network reduced to its first K variables. Per sample the kept rows are
//     y x_K = history x[n-1] + constant + input u
// and the other N - K variables follow from
//     x_I = recoverHistory x[n-1] + recoverConstant + recoverInput u - recoverKept x_K.
template <std::size_t N, std::size_t K>
struct ReducedNetwork
{
    static constexpr std::size_t inner = N - K;

    std::array<std::array<double, K>, K> y {};
    std::array<std::array<double, N>, K> history {};
    std::array<double, K> constant {};
    std::array<double, K> input {};
    std::array<std::array<double, N>, inner> recoverHistory {};
    std::array<double, inner> recoverConstant {};
    std::array<double, inner> recoverInput {};
    std::array<std::array<double, K>, inner> recoverKept {};
};

// Eliminates the inner variables in index order without pivoting. With
// fillZeroDiagonal (networks taken at rate 0 for a rest point) exactly-zero
// diagonal entries become 1e-12, so floating nodes and lossless inductors
// still give a solvable system.
template <std::size_t N, std::size_t K>
void reduceNetwork(const CircuitNetwork<N>& network, bool fillZeroDiagonal, ReducedNetwork<N, K>& reduced)
{
    constexpr std::size_t inner = N - K;
    constexpr std::size_t width = inner + N + 1 + 1 + K;
    constexpr std::size_t historyColumn = inner;
    constexpr std::size_t constantColumn = inner + N;
    constexpr std::size_t inputColumn = constantColumn + 1;
    constexpr std::size_t keptColumn = inputColumn + 1;

    std::array<std::array<double, N>, N> a {};
    for (std::size_t r = 0; r < N; ++r)
        for (std::size_t col = 0; col < N; ++col)
            a[r][col] = network.g[r][col] + network.d[r][col];
    if (fillZeroDiagonal)
        for (std::size_t r = 0; r < N; ++r)
            if (a[r][r] == 0.0)
                a[r][r] = 1e-12;

    // Rows of the inner variables: [A_II | D_I | c_I | s_I | A_IK].
    std::array<std::array<double, width>, inner> rows {};
    for (std::size_t i = 0; i < inner; ++i)
    {
        const std::size_t r = K + i;
        for (std::size_t j = 0; j < inner; ++j)
            rows[i][j] = a[r][K + j];
        for (std::size_t j = 0; j < N; ++j)
            rows[i][historyColumn + j] = network.d[r][j];
        rows[i][constantColumn] = network.c[r];
        rows[i][inputColumn] = network.s[r];
        for (std::size_t j = 0; j < K; ++j)
            rows[i][keptColumn + j] = a[r][j];
    }

    for (std::size_t p = 0; p < inner; ++p)
    {
        const double pivot = rows[p][p];
        for (std::size_t col = 0; col < width; ++col)
            rows[p][col] /= pivot;
        for (std::size_t i = 0; i < inner; ++i)
        {
            const double factor = rows[i][p];
            if (i == p || factor == 0.0)
                continue;
            for (std::size_t col = 0; col < width; ++col)
                rows[i][col] -= factor * rows[p][col];
        }
    }

    for (std::size_t i = 0; i < inner; ++i)
    {
        for (std::size_t j = 0; j < N; ++j)
            reduced.recoverHistory[i][j] = rows[i][historyColumn + j];
        reduced.recoverConstant[i] = rows[i][constantColumn];
        reduced.recoverInput[i] = rows[i][inputColumn];
        for (std::size_t j = 0; j < K; ++j)
            reduced.recoverKept[i][j] = rows[i][keptColumn + j];
    }

    // Schur complement onto the kept variables.
    for (std::size_t r = 0; r < K; ++r)
    {
        for (std::size_t j = 0; j < K; ++j)
            reduced.y[r][j] = a[r][j];
        for (std::size_t j = 0; j < N; ++j)
            reduced.history[r][j] = network.d[r][j];
        reduced.constant[r] = network.c[r];
        reduced.input[r] = network.s[r];
        for (std::size_t i = 0; i < inner; ++i)
        {
            const double coupling = a[r][K + i];
            if (coupling == 0.0)
                continue;
            for (std::size_t j = 0; j < K; ++j)
                reduced.y[r][j] -= coupling * reduced.recoverKept[i][j];
            for (std::size_t j = 0; j < N; ++j)
                reduced.history[r][j] -= coupling * reduced.recoverHistory[i][j];
            reduced.constant[r] -= coupling * reduced.recoverConstant[i];
            reduced.input[r] -= coupling * reduced.recoverInput[i];
        }
    }
}

// Right-hand side of the kept rows for this sample.
template <std::size_t N, std::size_t K>
inline std::array<double, K> keptRightHandSide(const ReducedNetwork<N, K>& reduced, const std::array<double, N>& previous,
                                               double u) noexcept
{
    std::array<double, K> b {};
    for (std::size_t r = 0; r < K; ++r)
    {
        double sum = reduced.constant[r] + reduced.input[r] * u;
        for (std::size_t j = 0; j < N; ++j)
            sum += reduced.history[r][j] * previous[j];
        b[r] = sum;
    }
    return b;
}

// The full solution from the solved kept variables. `previous` is read before
// `solution` is written, so both may be the same array.
template <std::size_t N, std::size_t K>
inline void recoverNetwork(const ReducedNetwork<N, K>& reduced, std::array<double, N>& solution,
                           const std::array<double, N>& previous, double u, const std::array<double, K>& kept) noexcept
{
    constexpr std::size_t inner = N - K;
    std::array<double, inner> innerValues {};
    for (std::size_t i = 0; i < inner; ++i)
    {
        double sum = reduced.recoverConstant[i] + reduced.recoverInput[i] * u;
        for (std::size_t j = 0; j < N; ++j)
            sum += reduced.recoverHistory[i][j] * previous[j];
        for (std::size_t j = 0; j < K; ++j)
            sum -= reduced.recoverKept[i][j] * kept[j];
        innerValues[i] = sum;
    }
    for (std::size_t j = 0; j < K; ++j)
        solution[j] = kept[j];
    for (std::size_t i = 0; i < inner; ++i)
        solution[K + i] = innerValues[i];
}
