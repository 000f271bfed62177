#include "app/problem_log.h"

namespace mivora {

void ProblemLog::input_failed(const std::string& line) {
    std::lock_guard lock(mutex_);
    out_ << line << '\n' << std::flush;
    note(line);
}

void ProblemLog::warn(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (write_once(text)) note(text);
}

void ProblemLog::note_refusal(const std::string& text) {
    std::lock_guard lock(mutex_);
    write_once(text);
}

bool ProblemLog::write_once(const std::string& text) {
    if (!warned_.insert(text).second) return false;
    err_ << "mivora: " << text << '\n' << std::flush;
    return true;
}

void ProblemLog::notice(const std::string& text) {
    std::lock_guard lock(mutex_);
    err_ << "mivora: " << text << '\n' << std::flush;
    note(text);
}

void ProblemLog::show_in(ProblemView& view, Poster& poster) {
    std::lock_guard lock(mutex_);
    view_ = &view;
    poster_ = &poster;
    update_posted_ = false;
    if (repeats_ > 0) post_update();
}

void ProblemLog::stop_showing() {
    std::lock_guard lock(mutex_);
    view_ = nullptr;
    poster_ = nullptr;
}

std::string ProblemLog::status_text() const {
    std::lock_guard lock(mutex_);
    if (repeats_ <= 1) return latest_;
    return latest_ + " (" + std::to_string(repeats_) + " times)";
}

void ProblemLog::note(const std::string& text) {
    if (text == latest_) {
        ++repeats_;
    } else {
        latest_ = text;
        repeats_ = 1;
    }
    post_update();
}

void ProblemLog::post_update() {
    if (!poster_ || update_posted_) return;
    update_posted_ = true;
    poster_->post([this] {
        std::string text;
        ProblemView* view = nullptr;
        {
            std::lock_guard lock(mutex_);
            update_posted_ = false;
            view = view_;
        }
        // Read after the flag is cleared: a problem noted meanwhile either is in this text or
        // posts an update of its own.
        text = status_text();
        if (view) view->show_problem(text);
    });
}

}  // namespace mivora
