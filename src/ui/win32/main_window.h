#pragma once

#include "frontend/commands.h"
#include "frontend/views.h"
#include "ui/win32/bindings.h"
#include "ui/win32/controls_panel.h"
#include "ui/win32/fonts.h"
#include "ui/win32/footer.h"
#include "platform/windows/handles.h"
#include "ui/win32/humanization_panel.h"
#include "ui/win32/metrics.h"
#include "ui/win32/sequence_panel.h"
#include "ui/win32/wheel_rule.h"

#include <memory>

namespace mivora {

// The main window: the heading, the Help menu, the three panels and the footer, sized for the DPI
// of its monitor. It is every view the core draws on. UI thread only.
class MainWindow final : public MainView {
public:
    // Builds the whole window, hidden, every control wired to `commands`, and attaches it to them;
    // they must outlive the window. Throws std::runtime_error when the window cannot be made.
    explicit MainWindow(Commands& commands);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND window() const { return window_.get(); }
    void show(int show_command);
    // The keyboard navigation of the window and of its About dialog (Tab, arrows, Return, Escape):
    // true when `msg` was handled and must not be dispatched.
    bool translate(MSG& msg);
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

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void apply_dpi(int dpi);
    void layout();
    void scroll_to(int position);
    void on_return();
    // The steps of handle(), one a message.
    LRESULT color_static(HDC dc, HWND control);
    void limit_size(MINMAXINFO& limits);
    void move_to_dpi(int dpi, const RECT& suggested);
    void scroll_by_request(WPARAM request);
    bool run_command(WPARAM wparam);
    bool draw_item(const DRAWITEMSTRUCT& item);
    bool set_cursor(HWND over);
    bool keep_focus(bool activated);
    void follow_theme();
    // The window a dialog opened now belongs to: the one the user works in, which it keeps disabled
    // until it closes.
    HWND dialog_owner() const;

    Commands& commands_;
    // Screen readers get the donation link's accessible object through COM from the window's
    // thread; the apartment outlasts the window.
    ComApartment com_;
    UniqueWindow window_;
    Router router_;
    std::unique_ptr<WindowFonts> fonts_;
    Metrics m_;
    HWND heading_{};
    std::unique_ptr<SequencePanel> sequence_;
    std::unique_ptr<ControlsPanel> controls_;
    std::unique_ptr<HumanizationPanel> humanization_;
    std::unique_ptr<Footer> footer_;
    std::unique_ptr<WheelRule> wheel_;
    int scroll_ = 0;          // the window's own scroll position, when its content does not fit
    int content_height_ = 0;  // the least height the content needs
    bool laying_out_ = false;
    HWND last_focus_ = nullptr;  // the control that had the keyboard when the window was last active
};

}  // namespace mivora
