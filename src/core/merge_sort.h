// A stable bottom-up merge sort for plain records (copied with memcpy):
// equal items keep their order, O(n log n) comparisons, one scratch block of
// n items. The library links no C++ runtime, so it sorts with this rather
// than std::stable_sort.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

// Sorts items[0, n) by less; false (items unchanged) when the scratch block
// cannot be had.
template <typename T, typename Less>
bool quorvel_merge_sort(T* items, size_t n, Less&& less) {
    if (n < 2) return true;
    T* buffer = static_cast<T*>(std::malloc(n * sizeof(T)));
    if (!buffer) return false;
    T* from = items;
    T* to = buffer;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = lo + width < n ? lo + width : n;
            size_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) to[k++] = less(from[j], from[i]) ? from[j++] : from[i++];
            while (i < mid) to[k++] = from[i++];
            while (j < hi) to[k++] = from[j++];
        }
        T* swap = from;
        from = to;
        to = swap;
    }
    if (from != items) std::memcpy(static_cast<void*>(items), from, n * sizeof(T));
    std::free(buffer);
    return true;
}
