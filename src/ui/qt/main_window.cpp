#include "ui/qt/main_window.h"

#include "frontend/commands.h"
#include "model/options.h"
#include "ui/common/texts.h"
#include "ui/common/window_size.h"
#include "ui/qt/about_dialog.h"
#include "ui/qt/controls_panel.h"
#include "ui/qt/footer.h"
#include "ui/qt/humanization_panel.h"
#include "ui/qt/measures.h"
#include "ui/qt/text.h"
#include "ui/qt/sequence_panel.h"
#include "ui/qt/settings_scroll_area.h"
#include "ui/qt/weighted_grid.h"
#include "ui/qt/wheel_rule.h"
#include "ui/qt/window_scroll_area.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace mivora {
namespace {

QString app_title() {
    return QString::fromStdString(texts::window_title());
}

QString from_std(const std::string& text) {
    return QString::fromStdString(text);
}

// What a window manager draws around a window (borders, title bar), allowed for before the window
// is shown: X11 tells the frame of a window only once it is mapped.
constexpr WindowSize frame_allowance{8, 40};

// The designed sizes, fitted into the free area of the screen the window opens on. Qt works in
// device-independent pixels, so the designed sizes need no scaling here.
WindowSizes fitted_sizes(const QWidget* window) {
    const QScreen* screen = window->screen();
    const QSize free = screen ? screen->availableGeometry().size() : QSize();
    return fit_window(designed_initial_size, designed_minimum_size, {free.width(), free.height()}, frame_allowance);
}

}  // namespace

MainWindow::MainWindow(Commands& commands) : commands_(commands) {
    setObjectName(QStringLiteral("root"));
    setWindowTitle(app_title());
    const WindowSizes sizes = fitted_sizes(this);
    resize(sizes.initial.width, sizes.initial.height);
    setMinimumSize(sizes.minimum.width, sizes.minimum.height);

    auto* scroll = new WindowScrollArea(this);
    setCentralWidget(scroll);
    auto* root = new QWidget(scroll);
    root->setObjectName(QStringLiteral("content"));
    auto* stack = new WeightedGrid(root);
    stack->set_column(0, 1);

    auto* heading = new QLabel(app_title(), root);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setFont(ui_font(layout::heading_font));
    stack->stack(heading, Place::centred, vertical(8, 8));

    // In a Wayland session, the desktop asks its user whether Mivora may type into other windows;
    // after a refusal, or once the user ends the permission, this asks again.
    if (commands.asks_desktop_permission()) {
        QMenu* desktop = menuBar()->addMenu(qt_text(desktop_permission_menu));
        desktop->addAction(qt_text(ask_desktop_permission_entry), this,
                           [&commands] { commands.ask_desktop_permission(); });
    }
    QMenu* help = menuBar()->addMenu(qt_text(texts::help_menu));
    help->addAction(qt_text(texts::about_entry), this, &MainWindow::show_eula);

    auto* main_frame = new QWidget(root);
    main_frame->setObjectName(QStringLiteral("main_frame"));
    stack->stack(main_frame, Place::filling, horizontal(12, 12) + vertical(5, 5));
    stack->set_row(1, 1);
    auto* grid = new WeightedGrid(main_frame);
    grid->set_column(0, layout::sequence_weight, layout::sequence_least_width);
    grid->set_column(1, layout::controls_weight, layout::settings_width);
    grid->set_row(0, 1);
    grid->set_row(1, 0);

    const SequencePanel sequence = build_sequence_panel(commands, main_frame);
    grid->add(sequence.frame, 0, 0, Place::filling, horizontal(0, 10) + vertical(5, 5));
    key_combo_ = sequence.key_combo;
    hold_entry_ = sequence.hold_entry;
    click_combo_ = sequence.click_combo;
    click_hold_entry_ = sequence.click_hold_entry;
    sequence_list_ = sequence.sequence_list;

    const ControlsPanel controls = build_controls_panel(commands, main_frame);
    grid->add(controls.frame, 0, 1, Place::filling, vertical(5, 5));
    enable_btn_ = controls.enable_btn;
    status_label_ = controls.status_label;
    problem_label_ = controls.problem_label;
    settings_canvas_ = controls.canvas;
    qApp->installEventFilter(
        new WheelRule([canvas = settings_canvas_](int steps) { canvas->scroll_units(steps); }, this));

    grid->add(build_humanization_panel(commands.settings(), main_frame), 1, 0, Place::full_width, vertical(10, 5), 1,
              2);
    build_footer(*stack, commands);
    scroll->setWidget(root);
    commands.attach(*this);
}

MainWindow::~MainWindow() {
    commands_.detach(*this);
}

void MainWindow::show_eula() {
    mivora::show_eula(this);
}

std::string MainWindow::key_name_text() {
    return key_combo_->currentText().toStdString();
}
std::string MainWindow::key_hold_text() {
    return hold_entry_->text().toStdString();
}
MouseButton MainWindow::click_button() {
    return option_at<MouseButton>(static_cast<std::size_t>(std::max(0, click_combo_->currentIndex())));
}
std::string MainWindow::click_hold_text() {
    return click_hold_entry_->text().toStdString();
}

void MainWindow::clear_rows() {
    sequence_list_->clear();
}

void MainWindow::append_row(const std::string& text) {
    sequence_list_->addItem(from_std(text));
}

std::optional<std::size_t> MainWindow::selected_row() {
    const QModelIndexList selected = sequence_list_->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return std::nullopt;
    return static_cast<std::size_t>(selected.first().row());
}

void MainWindow::select_row(std::size_t index) {
    // Selecting without making the row current leaves the scroll position alone.
    const QModelIndex row = sequence_list_->model()->index(static_cast<int>(index), 0);
    sequence_list_->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect);
}

void MainWindow::show_error(const std::string& title, const std::string& message) {
    QMessageBox::critical(this, from_std(title), from_std(message));
}

void MainWindow::show_run_state(RunState state) {
    apply_run_state(enable_btn_, status_label_, state);
}

void MainWindow::show_warning(const std::string& title, const std::string& message) {
    QMessageBox::warning(this, from_std(title), from_std(message));
}

void MainWindow::show_problem(const std::string& text) {
    problem_label_->setText(from_std(text));
    problem_label_->setToolTip(from_std(text));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    commands_.on_close();
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    backing_store_room_.window_resized(*this, event->size());
}

}  // namespace mivora
