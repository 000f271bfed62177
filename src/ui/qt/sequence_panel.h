#pragma once

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace mivora {

class Commands;

// The "Action Sequence" panel and the widgets of it that the sequence editor reads and writes.
struct SequencePanel {
    QGroupBox* frame;
    QComboBox* key_combo;  // its text is key_var
    QLineEdit* hold_entry;
    QComboBox* click_combo;  // its text is click_type_var
    QLineEdit* click_hold_entry;
    QListWidget* sequence_list;
};

// Builds the panel, its buttons running the editor commands of `commands`.
SequencePanel build_sequence_panel(Commands& commands, QWidget* parent);

}  // namespace mivora
