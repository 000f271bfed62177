#pragma once

namespace mivora {

// Steps of a wheel delta for the application-wide wheel rule: −delta ÷ 120 truncated toward zero;
// one notch away from the user (+120) is −1, a delta of magnitude below 120 is 0.
int wheel_steps(int delta);

}  // namespace mivora
