#pragma once

#include "oversampling/AlignedVector.h"

#include <cstddef>
#include <vector>

// Rows x columns of doubles, each row 64-byte aligned, plus a table of row
// pointers that processing code passes around.
class MultiChannelBuffer
{
public:
    // Zero-fills every row and refreshes the pointer table.
    void resize(std::size_t rowCount, std::size_t columnCount)
    {
        rowStorage.resize(rowCount);
        rowPointers.resize(rowCount);
        for (std::size_t r = 0; r < rowCount; ++r)
        {
            rowStorage[r].resize(columnCount);
            rowStorage[r].fillZero();
            rowPointers[r] = rowStorage[r].data();
        }
        columnCount_ = columnCount;
    }

    void clear()
    {
        for (auto& row : rowStorage)
            row.fillZero();
    }

    double* row(std::size_t r) noexcept { return rowPointers[r]; }
    const double* row(std::size_t r) const noexcept { return rowPointers[r]; }
    double* const* rows() noexcept { return rowPointers.data(); }
    std::size_t rowCount() const noexcept { return rowPointers.size(); }
    std::size_t columnCount() const noexcept { return columnCount_; }

private:
    std::vector<AlignedVector> rowStorage;
    std::vector<double*> rowPointers;
    std::size_t columnCount_ = 0;
};
