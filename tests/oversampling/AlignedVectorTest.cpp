/*
 * Checks that AlignedVector and MultiChannelBuffer keep their storage on 64-byte boundaries, keep
 * old values when they grow and zero every place that is newly taken, and that
 * MultiChannelBuffer's row pointer array follows each resize.
 */
#include "oversampling/MultiChannelBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(AlignedVector, GrowsKeepingValuesAndZeroFillsNewPlaces)
{
    AlignedVector v(3);
    v[0] = 1.0; v[1] = 2.0; v[2] = 3.0;
    v.resize(100);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % 64, 0u);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[2], 3.0);
    for (std::size_t i = 3; i < 100; ++i)
        ASSERT_EQ(v[i], 0.0);
    v.resize(2);
    v.resize(3);
    EXPECT_EQ(v[2], 0.0) << "a place given up and taken again starts at zero";
}

TEST(MultiChannelBuffer, ResizeZeroFillsAlignedRowsAndRefreshesPointers)
{
    MultiChannelBuffer b;
    b.resize(2, 5);
    b.row(1)[4] = 7.0;
    // Row 1's 7.0 must be gone after this resize, so resize zero-fills old rows as well as new
    // ones.
    b.resize(3, 9);
    ASSERT_EQ(b.rowCount(), 3u);
    for (std::size_t r = 0; r < 3; ++r)
    {
        EXPECT_EQ(b.rows()[r], b.row(r));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.row(r)) % 64, 0u);
        for (std::size_t c = 0; c < 9; ++c)
            ASSERT_EQ(b.row(r)[c], 0.0);
    }
}
