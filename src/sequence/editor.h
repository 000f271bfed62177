#pragma once

#include "model/action.h"
#include "frontend/views.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mivora {

// The commands behind the "Action Sequence" panel. They run on the UI thread, the only writer of
// the sequence; every change and the list rebuild that follows it happen under sequence_lock, and no
// dialog is ever shown while it is held.
class SequenceEditor {
public:
    SequenceEditor(std::vector<Action>& sequence, std::mutex& sequence_lock, SequenceView& view)
        : sequence_(sequence), sequence_lock_(sequence_lock), view_(view) {}

    void add_key();
    void add_click();
    void toggle_important();
    void remove_action();
    void clear_sequence();
    void move_up();
    void move_down();

private:
    // Reads a hold time; on bad text shows "Invalid duration" and gives nothing.
    std::optional<double> read_duration(const std::string& text);
    // Rebuilds the list view from the sequence. The caller holds sequence_lock.
    void refresh_list();
    void append(Action action);
    void swap_and_select(std::size_t a, std::size_t b, std::size_t select);

    std::vector<Action>& sequence_;
    std::mutex& sequence_lock_;
    SequenceView& view_;
};

}  // namespace mivora
