#pragma once

namespace mivora {

class AutoClickerApp;
class WeightedGrid;

// Stacks the three footer lines (tip, notice, donation link) at the end of `stack`; a left-button
// press on the link opens the donation page through `app`.
void build_footer(WeightedGrid& stack, AutoClickerApp& app);

}  // namespace mivora
