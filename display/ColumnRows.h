#pragma once

#include <algorithm>

namespace t618::gui
{
/** Rows [first, end) of one pixel column. */
struct ColumnRows
{
    int first = 0, end = 0;

    bool isEmpty() const noexcept { return end <= first; }

    ColumnRows getUnion (ColumnRows other) const noexcept
    {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        return { std::min (first, other.first), std::max (end, other.end) };
    }
};
} // namespace t618::gui
