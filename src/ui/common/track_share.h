#pragma once

#include <vector>

namespace mivora {

// The arithmetic of a grid whose columns (or rows) first get their requested size and share only
// what is left over, or missing, by weight. Both front ends lay their panels out with it.

// A column or row: its stretch weight (0 keeps its requested size) and the size it never goes below.
struct Track {
    int weight = 0;
    int minimum = 0;
};

// Shares `amount` by weight. Cumulative rounding makes the parts add up to `amount` exactly; with
// no weight at all nothing is shared.
std::vector<int> share_by_weight(const std::vector<int>& weights, int amount);

// Raises `sizes[first .. first+span)` so that together they hold `needed`, sharing what is missing
// by weight, or equally among them when none of them is weighted.
void widen_for_span(std::vector<int>& sizes, const std::vector<Track>& tracks, int first, int span, int needed);

// The sizes of the tracks in `available`: their requested sizes plus the space left over shared by
// weight, or minus the space missing, taken from the weighted tracks by weight down to their
// minimums. When nothing weighted can shrink any more the sizes add up to more than `available`.
std::vector<int> fit_tracks(std::vector<int> requested, const std::vector<Track>& tracks, int available);

}  // namespace mivora
