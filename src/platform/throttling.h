#pragma once

namespace mivora {

// The system's power saving for this process. Windows slows the CPU of a process it considers
// background work and lets its timers drift to the coarse system tick; during a run that would
// stretch every hold and delay. Called on the UI thread; failures are reported by the adapter.
class Throttling {
public:
    virtual ~Throttling() = default;
    // A run starts: full speed and timers as precise as asked, whatever the power plan.
    virtual void opt_out() = 0;
    // The run has stopped: power saving as the system decides.
    virtual void allow() = 0;
};

// For systems that never throttle a process behind its back.
class NoThrottling final : public Throttling {
public:
    void opt_out() override {}
    void allow() override {}
};

}  // namespace mivora
