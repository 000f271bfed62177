#include "ui/common/window_size.h"

#include "ui/common/measures.h"

#include <algorithm>

namespace mivora {
namespace {

PixelSize clamped(PixelSize design, PixelSize available, int dpi) {
    return {std::max(0, std::min(scaled(design.width, dpi), available.width)),
            std::max(0, std::min(scaled(design.height, dpi), available.height))};
}

}  // namespace

WindowSizes window_sizes(PixelSize available, int dpi) {
    return {clamped(design_initial_size, available, dpi), clamped(design_minimum_size, available, dpi)};
}

}  // namespace mivora
