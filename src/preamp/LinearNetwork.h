#pragma once

// A passive R/C network of N nodes between two elements of the preamp chain.
// Node 0 and node N-1 are its ports; nodes 1 ... N-2 are internal and are
// eliminated once per rebuild, so that the per-sample solve only ever sees a
// 2 x 2 port matrix.

template <int N>
struct NetworkStamp
{
    double G[N][N] {};
    double C[N][N] {};

    void conductance(int i, int j, double g) { stampBetween(G, i, j, g); }
    void conductanceToGround(int i, double g) { G[i][i] += g; }
    void resistor(int i, int j, double ohms) { conductance(i, j, 1.0 / ohms); }
    void resistorToGround(int i, double ohms) { conductanceToGround(i, 1.0 / ohms); }
    void capacitor(int i, int j, double farads) { stampBetween(C, i, j, farads); }

private:
    static void stampBetween(double (&m)[N][N], int i, int j, double value)
    {
        m[i][i] += value;
        m[j][j] += value;
        m[i][j] -= value;
        m[j][i] -= value;
    }
};

template <int N>
struct LinearNetwork
{
    static_assert(N >= 3, "a network has two ports and at least one internal node");
    static constexpr int nodeCount = N;
    static constexpr int internalCount = N - 2;
    static constexpr int lastNode = N - 1;

    double A[N][N] {};                                  // G + s*C
    double B[N][N] {};                                  // -s*C
    double port[2][2] {};                               // A_pp - A_pi * A_ii^-1 * A_ip
    double internalFromPorts[internalCount][2] {};      // -A_ii^-1 * A_ip
    // The history currents h = B * v[n-1] go straight from the previous
    // voltages to where they act: folded onto the ports
    // (h_p - A_pi * A_ii^-1 * h_i) and into the internal voltages (-A_ii^-1 * h_i).
    double portHistoryFromVoltages[2][N] {};
    double internalHistoryFromVoltages[internalCount][N] {};
    double voltage[N] {};

    // This sample's history on the ports and its share of the internal voltages.
    double portHistory[2] {};
    double internalHistoryResponse[internalCount] {};

    // Left by the forward sweep: port-0 voltage = inputOffset + inputPerOutput * port-1 voltage.
    double inputOffset = 0.0;
    double inputPerOutput = 0.0;
};

// Global node index of port q (0 or 1).
template <int N>
constexpr int portNode(int q)
{
    return q == 0 ? 0 : N - 1;
}

// Precomputes the port reduction, the internal-node recovery and the history
// maps from A and B. The
// internal block is inverted by Gauss-Jordan elimination in fixed order
// without pivoting: every internal node has a real conductance path to a port
// or to ground, so its pivots are positive.
template <int N>
void reducePorts(LinearNetwork<N>& network)
{
    constexpr int K = N - 2;
    double m[K][K];
    double inverse[K][K];
    for (int i = 0; i < K; ++i)
        for (int j = 0; j < K; ++j)
        {
            m[i][j] = network.A[1 + i][1 + j];
            inverse[i][j] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < K; ++c)
    {
        const double pivot = m[c][c];
        for (int j = 0; j < K; ++j)
        {
            m[c][j] /= pivot;
            inverse[c][j] /= pivot;
        }
        for (int r = 0; r < K; ++r)
        {
            if (r == c)
                continue;
            const double factor = m[r][c];
            for (int j = 0; j < K; ++j)
            {
                m[r][j] -= factor * m[c][j];
                inverse[r][j] -= factor * inverse[c][j];
            }
        }
    }

    for (int i = 0; i < K; ++i)
    {
        for (int q = 0; q < 2; ++q)
        {
            double sum = 0.0;
            for (int k = 0; k < K; ++k)
                sum -= inverse[i][k] * network.A[1 + k][portNode<N>(q)];
            network.internalFromPorts[i][q] = sum;
        }
        for (int j = 0; j < N; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < K; ++k)
                sum -= inverse[i][k] * network.B[1 + k][j];
            network.internalHistoryFromVoltages[i][j] = sum;
        }
    }

    for (int p = 0; p < 2; ++p)
    {
        const int node = portNode<N>(p);
        for (int q = 0; q < 2; ++q)
        {
            double sum = network.A[node][portNode<N>(q)];
            for (int k = 0; k < K; ++k)
                sum += network.A[node][1 + k] * network.internalFromPorts[k][q];
            network.port[p][q] = sum;
        }
        for (int j = 0; j < N; ++j)
        {
            double sum = network.B[node][j];
            for (int k = 0; k < K; ++k)
                sum += network.A[node][1 + k] * network.internalHistoryFromVoltages[k][j];
            network.portHistoryFromVoltages[p][j] = sum;
        }
    }
}

// Discretises a stamped network at rate s (backward Euler) and reduces it to
// its ports. At s = 0 (rest point) the capacitors are open, and in the small
// coupling networks (up to five nodes) a node reached only through capacitors
// would leave the system singular, so an exactly-zero diagonal gets 1e-12 S.
// The tone stack (seven nodes) has no such node and gets no replacement.
template <int N>
void buildLinearNetwork(const NetworkStamp<N>& stamp, double s, LinearNetwork<N>& network)
{
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j)
        {
            network.A[i][j] = stamp.G[i][j] + s * stamp.C[i][j];
            network.B[i][j] = -s * stamp.C[i][j];
        }
    if (s == 0.0 && N <= 5)
        for (int i = 0; i < N; ++i)
            if (network.A[i][i] == 0.0)
                network.A[i][i] = 1e-12;
    reducePorts(network);
}
