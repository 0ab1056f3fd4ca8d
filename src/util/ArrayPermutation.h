// All orderings of a short list, in lexicographic order of their index sequences (the
// display-order chain repair tries them).
#pragma once

#include <QList>
#include <QtGlobal>

#include <numeric>
#include <vector>

// Steps the index array `indices` (of lastIndex + 1 elements) in place to the next
// permutation in lexicographic order and returns it; returns nullptr, leaving the array
// as it is, when it already held the last permutation.
qint64* pc_next_permutation(qint64* indices, qint64 lastIndex);

namespace ArrayPermutation {

// At most this many orderings are listed (8 elements would have 40320).
inline constexpr int kMaximumPermutations = 20000;

// The orderings of `elements`, starting with their own order: for a, b, c the six
// orderings abc, acb, bac, bca, cab, cba. An empty list gives one empty ordering.
template <typename T>
QList<QList<T>> allPermutations(const QList<T>& elements)
{
    const qint64 n = elements.size();
    std::vector<qint64> indices(size_t(n), 0);
    std::iota(indices.begin(), indices.end(), qint64(0));
    QList<QList<T>> result;
    for (int count = 0; count < kMaximumPermutations; ++count) {
        QList<T> ordering;
        ordering.reserve(n);
        for (qint64 index : indices)
            ordering.append(elements.at(index));
        result.append(std::move(ordering));
        if (!pc_next_permutation(indices.data(), n - 1))
            break;
    }
    return result;
}

} // namespace ArrayPermutation
