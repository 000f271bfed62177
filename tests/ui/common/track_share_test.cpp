#include "ui/common/track_share.h"

#include <gtest/gtest.h>

#include <numeric>

namespace mivora {
namespace {

TEST(ShareByWeight, parts_follow_the_weights_and_always_add_up_to_the_amount) {
    const struct {
        std::vector<int> weights;
        int amount;
        std::vector<int> parts;
    } cases[] = {
        {{3, 1}, 100, {75, 25}},    {{3, 1}, 101, {75, 26}},  // the remainder lands where cumulative rounding puts it
        {{1, 1, 1}, 10, {3, 3, 4}}, {{1, 0, 1}, 9, {4, 0, 5}},
        {{0, 0}, 50, {0, 0}},  // nothing weighted: nothing shared
        {{3, 1}, -40, {-30, -10}},  {{}, 10, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(share_by_weight(c.weights, c.amount), c.parts) << "amount " << c.amount;
    }
}

// The panel grid of the main window: columns weighted 3 and 1 with minimums 520 and 280.
const std::vector<Track> panel_columns{{3, 520}, {1, 280}};

TEST(FitTracks, spare_and_missing_room_goes_by_weight_down_to_the_minimums) {
    const struct {
        const char* what;
        std::vector<int> requested;
        std::vector<Track> tracks;
        int available;
        std::vector<int> sizes;
    } cases[] = {
        {"spare width shared 3:1", {600, 320}, panel_columns, 1320, {900, 420}},
        {"exact fit", {600, 320}, panel_columns, 920, {600, 320}},
        {"missing width taken 3:1", {600, 320}, panel_columns, 880, {570, 310}},
        {"missing width taken 3:1, again", {600, 320}, panel_columns, 820, {525, 295}},
        {"a track at its minimum gives nothing more", {600, 320}, panel_columns, 810, {520, 290}},
        {"both at their minimums: the grid overflows", {600, 320}, panel_columns, 700, {520, 280}},
        {"unweighted tracks keep their size", {100, 50, 30}, {{0, 0}, {1, 0}, {0, 0}}, 300, {100, 170, 30}},
        {"all height to the weighted row", {400, 200}, {{1, 0}, {0, 0}}, 700, {500, 200}},
        {"no weights: no change", {40, 60}, {}, 10, {40, 60}},
    };
    for (const auto& c : cases) {
        const auto sizes = fit_tracks(c.requested, c.tracks, c.available);
        EXPECT_EQ(sizes, c.sizes) << c.what;
    }
}

TEST(FitTracks, every_pixel_is_given_out_when_nothing_is_at_its_minimum) {
    for (int available = 820; available <= 1700; available += 7) {
        const auto sizes = fit_tracks({600, 320}, panel_columns, available);
        EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0), available) << available;
        EXPECT_GE(sizes[0], 520);
        EXPECT_GE(sizes[1], 280);
    }
}

TEST(WidenForSpan, a_spanning_cell_widens_its_tracks_by_weight_or_equally) {
    std::vector<int> weighted{100, 100, 100};
    widen_for_span(weighted, {{0, 0}, {1, 0}, {3, 0}}, 1, 2, 280);
    EXPECT_EQ(weighted, (std::vector<int>{100, 120, 160}));

    std::vector<int> unweighted{100, 100, 100};
    widen_for_span(unweighted, {}, 0, 3, 400);
    EXPECT_EQ(unweighted, (std::vector<int>{133, 133, 134}));

    std::vector<int> roomy{100, 100};
    widen_for_span(roomy, {}, 0, 2, 150);
    EXPECT_EQ(roomy, (std::vector<int>{100, 100}));
}

}  // namespace
}  // namespace mivora
