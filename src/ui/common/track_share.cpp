#include "ui/common/track_share.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace mivora {
namespace {

int sum(const std::vector<int>& sizes) {
    return std::accumulate(sizes.begin(), sizes.end(), 0);
}

int weight_of(const std::vector<Track>& tracks, std::size_t i) {
    return i < tracks.size() ? tracks[i].weight : 0;
}

int minimum_of(const std::vector<Track>& tracks, std::size_t i) {
    return i < tracks.size() ? tracks[i].minimum : 0;
}

}  // namespace

std::vector<int> share_by_weight(const std::vector<int>& weights, int amount) {
    std::vector<int> parts(weights.size(), 0);
    const long long total = std::accumulate(weights.begin(), weights.end(), 0LL);
    if (total == 0) return parts;
    long long running = 0;
    long long given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        const long long upto = amount * running / total;
        parts[i] = static_cast<int>(upto - given);
        given = upto;
    }
    return parts;
}

void widen_for_span(std::vector<int>& sizes, const std::vector<Track>& tracks, int first, int span, int needed) {
    int held = 0;
    for (int i = 0; i < span; ++i) held += sizes[first + i];
    const int missing = needed - held;
    if (missing <= 0) return;
    std::vector<int> weights(span, 0);
    for (int i = 0; i < span; ++i) weights[i] = weight_of(tracks, first + i);
    if (std::all_of(weights.begin(), weights.end(), [](int w) { return w == 0; }))
        std::fill(weights.begin(), weights.end(), 1);
    const auto parts = share_by_weight(weights, missing);
    for (int i = 0; i < span; ++i) sizes[first + i] += parts[i];
}

std::vector<int> fit_tracks(std::vector<int> sizes, const std::vector<Track>& tracks, int available) {
    const int extra = available - sum(sizes);
    if (extra >= 0) {
        std::vector<int> weights(sizes.size(), 0);
        for (std::size_t i = 0; i < sizes.size(); ++i) weights[i] = weight_of(tracks, i);
        const auto parts = share_by_weight(weights, extra);
        for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] += parts[i];
        return sizes;
    }
    int deficit = -extra;
    while (deficit > 0) {
        std::vector<int> weights(sizes.size(), 0);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i] > minimum_of(tracks, i)) weights[i] = weight_of(tracks, i);
        const auto cuts = share_by_weight(weights, deficit);
        int cut_total = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const int cut = std::min(cuts[i], sizes[i] - minimum_of(tracks, i));
            if (cut <= 0) continue;
            sizes[i] -= cut;
            cut_total += cut;
        }
        if (cut_total == 0) break;  // nothing weighted is left to shrink: the grid overflows
        deficit -= cut_total;
    }
    return sizes;
}

}  // namespace mivora
