// bench/percentile.h — the percentiles the benchmarks print.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The value at the given fraction of the samples once sorted, by nearest rank
// (0.5: the median); 0 for no samples.
inline double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t rank =
        std::clamp<size_t>(size_t(std::ceil(fraction * double(samples.size()))), 1, samples.size());
    return samples[rank - 1];
}
