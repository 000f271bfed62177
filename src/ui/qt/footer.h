#pragma once

namespace mivora {

class Commands;
class WeightedGrid;

// Stacks the three footer lines (tip, notice, donation link) at the end of `stack`; a left-button
// press on the link opens the donation page through `commands`.
void build_footer(WeightedGrid& stack, Commands& commands);

}  // namespace mivora
