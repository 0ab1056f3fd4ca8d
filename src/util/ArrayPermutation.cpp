/*
 * Finds the next lexicographic ordering in place by raising the rightmost index that can grow and
 * making the tail after it as small as possible.
 */
#include "util/ArrayPermutation.h"

#include <algorithm>
#include <utility>

qint64* pc_next_permutation(qint64* indices, qint64 lastIndex)
{
    if (!indices || lastIndex < 1)
        return nullptr;
    qint64 pivot = lastIndex - 1;
    while (pivot >= 0 && !(indices[pivot] < indices[pivot + 1]))
        --pivot;
    if (pivot < 0)
        return nullptr;
    qint64 j = lastIndex;
    while (!(indices[j] > indices[pivot]))
        --j;
    std::swap(indices[pivot], indices[j]);
    // The tail is still descending after the swap, so reversing sorts it: 0 2 1 becomes 1 2 0,
    // then 1 0 2.
    std::reverse(indices + pivot + 1, indices + lastIndex + 1);
    return indices;
}
