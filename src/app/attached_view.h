#pragma once

#include "frontend/views.h"

namespace mivora {

// The window the core draws on, or none: before a window attaches, and after it has gone, the
// commands read empty inputs and show nothing. UI thread only.
class AttachedView final : public MainView {
public:
    void attach(MainView& view) { view_ = &view; }
    void detach(MainView& view) {
        if (view_ == &view) view_ = nullptr;
    }

    std::string key_name_text() override { return view_ ? view_->key_name_text() : std::string(); }
    std::string key_hold_text() override { return view_ ? view_->key_hold_text() : std::string(); }
    MouseButton click_button() override { return view_ ? view_->click_button() : MouseButton::left; }
    std::string click_hold_text() override { return view_ ? view_->click_hold_text() : std::string(); }
    void clear_rows() override {
        if (view_) view_->clear_rows();
    }
    void append_row(const std::string& text) override {
        if (view_) view_->append_row(text);
    }
    std::optional<std::size_t> selected_row() override { return view_ ? view_->selected_row() : std::nullopt; }
    void select_row(std::size_t index) override {
        if (view_) view_->select_row(index);
    }
    void show_error(const std::string& title, const std::string& message) override {
        if (view_) view_->show_error(title, message);
    }
    void show_run_state(RunState state) override {
        if (view_) view_->show_run_state(state);
    }
    void show_warning(const std::string& title, const std::string& message) override {
        if (view_) view_->show_warning(title, message);
    }
    void show_problem(const std::string& text) override {
        if (view_) view_->show_problem(text);
    }

private:
    MainView* view_ = nullptr;
};

}  // namespace mivora
