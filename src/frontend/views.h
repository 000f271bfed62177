#pragma once

#include "model/key.h"

#include <cstddef>
#include <optional>
#include <string>

namespace mivora {

// What the sequence editor reads from and shows in the "Action Sequence" panel.
class SequenceView {
public:
    virtual ~SequenceView() = default;
    virtual std::string key_name_text() = 0;    // the key-name box, as typed
    virtual std::string key_hold_text() = 0;    // the key's hold box
    virtual MouseButton click_button() = 0;     // the button chosen in the click drop-down box
    virtual std::string click_hold_text() = 0;  // the click's hold box

    // The list view.
    virtual void clear_rows() = 0;  // also leaves no row selected
    virtual void append_row(const std::string& text) = 0;
    virtual std::optional<std::size_t> selected_row() = 0;
    virtual void select_row(std::size_t index) = 0;  // neither scrolls nor moves the focus

    // A modal error dialog; returns when it is dismissed.
    virtual void show_error(const std::string& title, const std::string& message) = 0;
};

// Whether a run is active. Each window draws the state in its own look.
enum class RunState { stopped, running };

// What run control shows: the Enable button, the status label and its warning dialog.
class RunView {
public:
    virtual ~RunView() = default;
    virtual void show_run_state(RunState state) = 0;
    // A modal warning dialog; returns when it is dismissed.
    virtual void show_warning(const std::string& title, const std::string& message) = 0;
};

// The status line under the run status: the latest problem, or nothing.
class ProblemView {
public:
    virtual ~ProblemView() = default;
    virtual void show_problem(const std::string& text) = 0;
};

// A front end's main window: every view the core draws on. Used on the UI thread only.
class MainView : public SequenceView, public RunView, public ProblemView {};

}  // namespace mivora
