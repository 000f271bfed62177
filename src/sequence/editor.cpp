#include "sequence/editor.h"

#include "sequence/key_names.h"
#include "model/options.h"
#include "text/number.h"
#include "sequence/row_format.h"
#include "text/utf8.h"

namespace mivora {

std::optional<double> SequenceEditor::read_duration(const std::string& text) {
    const auto value = parse_number(text);
    if (!value || !(*value >= 0)) {
        view_.show_error("Invalid duration", "Hold time must be a number >= 0.");
        return std::nullopt;
    }
    return value;
}

void SequenceEditor::refresh_list() {
    view_.clear_rows();
    for (const Action& action : sequence_) view_.append_row(format_row(action));
}

void SequenceEditor::append(Action action) {
    std::lock_guard lock(sequence_lock_);
    sequence_.push_back(std::move(action));
    refresh_list();
    view_.select_row(sequence_.size() - 1);
}

void SequenceEditor::add_key() {
    const std::string name(trim_white_space(view_.key_name_text()));
    if (name.empty()) return;
    const auto hold = read_duration(view_.key_hold_text());
    if (!hold) return;
    Key key;
    try {
        key = parse_key(name);
    } catch (const KeyNameError& e) {
        view_.show_error("Invalid key", e.what());
        return;
    }
    append(Action{key, *hold, name, false});
}

void SequenceEditor::add_click() {
    const MouseButton button = view_.click_button();
    const auto hold = read_duration(view_.click_hold_text());
    if (!hold) return;
    append(Action{button, *hold, std::string(option_name(button)), false});
}

void SequenceEditor::toggle_important() {
    const auto selected = view_.selected_row();
    if (!selected || *selected >= sequence_.size()) return;
    const std::size_t i = *selected;
    {
        std::lock_guard lock(sequence_lock_);
        Action toggled = sequence_[i];
        toggled.important = !toggled.important;
        sequence_[i] = std::move(toggled);
        refresh_list();
    }
    view_.select_row(i);
}

void SequenceEditor::remove_action() {
    const auto selected = view_.selected_row();
    if (!selected || *selected >= sequence_.size()) return;
    std::lock_guard lock(sequence_lock_);
    sequence_.erase(sequence_.begin() + static_cast<std::ptrdiff_t>(*selected));
    refresh_list();
}

void SequenceEditor::clear_sequence() {
    std::lock_guard lock(sequence_lock_);
    sequence_.clear();
    view_.clear_rows();
}

void SequenceEditor::swap_and_select(std::size_t a, std::size_t b, std::size_t select) {
    {
        std::lock_guard lock(sequence_lock_);
        std::swap(sequence_[a], sequence_[b]);
        refresh_list();
    }
    view_.select_row(select);
}

void SequenceEditor::move_up() {
    const auto selected = view_.selected_row();
    if (!selected || *selected == 0 || *selected >= sequence_.size()) return;
    swap_and_select(*selected - 1, *selected, *selected - 1);
}

void SequenceEditor::move_down() {
    const auto selected = view_.selected_row();
    if (!selected || *selected + 1 >= sequence_.size()) return;
    swap_and_select(*selected, *selected + 1, *selected + 1);
}

}  // namespace mivora
