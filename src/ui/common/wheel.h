#pragma once

namespace mivora {

// The steps of the application-wide wheel rule: one step against the turn for every 120 units of
// wheel delta (one notch away from the user, +120, is −1). Touchpads and free-spinning wheels send
// a notch in smaller pieces; what is left over from one event is kept for the next, so 120 in any
// number of pieces is one step. A turn the other way starts afresh.
class WheelSteps {
public:
    // The whole steps that `delta` completes.
    int add(int delta);

private:
    int remainder_ = 0;  // the units of the step under way, of the sign of its turn
};

}  // namespace mivora
