#pragma once

#include "frontend/views.h"
#include "ui/qt/paint_cost.h"

#include <QMainWindow>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace mivora {

class Commands;
class SettingsScrollArea;

// The main window: the heading, the Help menu, the three panels and the footer. It is every view
// the core draws on.
class MainWindow final : public QMainWindow, public MainView {
    Q_OBJECT

public:
    // Builds the whole window, every widget wired to `commands`, and attaches it to them; they must
    // outlive the window.
    explicit MainWindow(Commands& commands);
    ~MainWindow() override;

    // Opens a new About dialog and returns at once.
    void show_eula();

    std::string key_name_text() override;
    std::string key_hold_text() override;
    MouseButton click_button() override;
    std::string click_hold_text() override;
    void clear_rows() override;
    void append_row(const std::string& text) override;
    std::optional<std::size_t> selected_row() override;
    void select_row(std::size_t index) override;
    void show_error(const std::string& title, const std::string& message) override;

    void show_run_state(RunState state) override;
    void show_warning(const std::string& title, const std::string& message) override;
    void show_problem(const std::string& text) override;

protected:
    // The close request stops any run, then the window goes and the event loop ends.
    void closeEvent(QCloseEvent* event) override;
    // Keeps the backing store ahead of the window's size, so that dragging its edge stays cheap.
    void resizeEvent(QResizeEvent* event) override;

private:
    Commands& commands_;
    QComboBox* key_combo_ = nullptr;
    QLineEdit* hold_entry_ = nullptr;
    QComboBox* click_combo_ = nullptr;
    QLineEdit* click_hold_entry_ = nullptr;
    QListWidget* sequence_list_ = nullptr;
    QPushButton* enable_btn_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* problem_label_ = nullptr;
    SettingsScrollArea* settings_canvas_ = nullptr;
    BackingStoreRoom backing_store_room_;
};

}  // namespace mivora
