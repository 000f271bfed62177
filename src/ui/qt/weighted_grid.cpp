#include "ui/qt/weighted_grid.h"

#include "ui/common/track_share.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

namespace mivora {
namespace {

bool stretches_across(Place place) {
    return place == Place::full_width || place == Place::filling;
}
bool stretches_down(Place place) {
    return place == Place::full_height || place == Place::filling;
}

int sum(const std::vector<int>& sizes, int first, int count) {
    return std::accumulate(sizes.begin() + first, sizes.begin() + first + count, 0);
}

}  // namespace

WeightedGrid::WeightedGrid(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

WeightedGrid::~WeightedGrid() {
    for (const Cell& c : cells_) delete c.item;  // the items only; the widgets belong to their parent
}

void WeightedGrid::add(QWidget* widget, int row, int column, Place place, Margins margins, int row_span,
                       int column_span) {
    addChildWidget(widget);
    cells_.push_back(
        {new QWidgetItem(widget), row, column, std::max(1, row_span), std::max(1, column_span), place, margins});
    invalidate();
}

void WeightedGrid::stack(QWidget* widget, Place place, Margins margins) {
    add(widget, next_row(), 0, place, margins);
}

void WeightedGrid::set_column(int column, int weight, int min_size) {
    if (static_cast<int>(columns_.size()) <= column) columns_.resize(column + 1);
    columns_[column] = {weight, min_size};
    invalidate();
}

void WeightedGrid::set_row(int row, int weight, int min_size) {
    if (static_cast<int>(rows_.size()) <= row) rows_.resize(row + 1);
    rows_[row] = {weight, min_size};
    invalidate();
}

void WeightedGrid::addItem(QLayoutItem* item) {
    cells_.push_back({item, next_row(), 0, 1, 1, Place::filling, {}});
    invalidate();
}

int WeightedGrid::count() const {
    return static_cast<int>(cells_.size());
}

QLayoutItem* WeightedGrid::itemAt(int index) const {
    return index >= 0 && index < count() ? cells_[index].item : nullptr;
}

QLayoutItem* WeightedGrid::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = cells_[index].item;
    cells_.erase(cells_.begin() + index);
    invalidate();
    return item;
}

int WeightedGrid::next_row() const {
    int next = 0;
    for (const Cell& c : cells_) next = std::max(next, c.row + c.row_span);
    return next;
}

int WeightedGrid::row_count() const {
    int n = static_cast<int>(rows_.size());
    for (const Cell& c : cells_) n = std::max(n, c.row + c.row_span);
    return n;
}

int WeightedGrid::column_count() const {
    int n = static_cast<int>(columns_.size());
    for (const Cell& c : cells_) n = std::max(n, c.column + c.column_span);
    return n;
}

namespace {

// The shared arithmetic's view of this grid's columns or rows.
std::vector<mivora::Track> tracks_of(const auto& tracks, int n) {
    std::vector<mivora::Track> out(n);
    for (int i = 0; i < n && i < static_cast<int>(tracks.size()); ++i) out[i] = {tracks[i].weight, tracks[i].min_size};
    return out;
}

}  // namespace

// The size the cell's widget takes in a room of the given size: its natural size, or the room's
// extent in the directions it stretches, never more than the room nor than its maximum size.
QSize WeightedGrid::item_size(const Cell& cell, QSize room) const {
    const QSize hint = cell.item->sizeHint();
    const QSize most = cell.item->maximumSize();
    int w = stretches_across(cell.place) ? room.width() : std::min(hint.width(), room.width());
    w = std::max(0, std::min(w, most.width()));
    const int natural_h = cell.item->hasHeightForWidth() ? cell.item->heightForWidth(w) : hint.height();
    int h = stretches_down(cell.place) ? room.height() : std::min(natural_h, room.height());
    h = std::max(0, std::min(h, most.height()));
    return {w, h};
}

std::vector<int> WeightedGrid::requested_widths() const {
    const int n = column_count();
    const auto tracks = tracks_of(columns_, n);
    std::vector<int> sizes(n);
    for (int i = 0; i < n; ++i) sizes[i] = tracks[i].minimum;
    for (const Cell& c : cells_) {
        if (c.item->isEmpty() || c.column_span != 1) continue;
        sizes[c.column] = std::max(sizes[c.column], c.item->sizeHint().width() + c.margins.left + c.margins.right);
    }
    for (const Cell& c : cells_) {
        if (c.item->isEmpty() || c.column_span == 1) continue;
        widen_for_span(sizes, tracks, c.column, c.column_span,
                       c.item->sizeHint().width() + c.margins.left + c.margins.right);
    }
    return sizes;
}

std::vector<int> WeightedGrid::requested_heights(const std::vector<int>& widths) const {
    const int n = row_count();
    const auto tracks = tracks_of(rows_, n);
    std::vector<int> sizes(n);
    for (int i = 0; i < n; ++i) sizes[i] = tracks[i].minimum;
    auto needed = [&](const Cell& c) {
        const int room_w = sum(widths, c.column, c.column_span) - c.margins.left - c.margins.right;
        const int w = item_size(c, {std::max(0, room_w), QWIDGETSIZE_MAX}).width();
        const int h = c.item->hasHeightForWidth() ? c.item->heightForWidth(w) : c.item->sizeHint().height();
        return h + c.margins.top + c.margins.bottom;
    };
    for (const Cell& c : cells_) {
        if (c.item->isEmpty() || c.row_span != 1) continue;
        sizes[c.row] = std::max(sizes[c.row], needed(c));
    }
    for (const Cell& c : cells_) {
        if (c.item->isEmpty() || c.row_span == 1) continue;
        widen_for_span(sizes, tracks, c.row, c.row_span, needed(c));
    }
    return sizes;
}

QSize WeightedGrid::total(const std::vector<int>& widths, const std::vector<int>& heights) const {
    const QMargins m = contentsMargins();
    return {sum(widths, 0, static_cast<int>(widths.size())) + m.left() + m.right(),
            sum(heights, 0, static_cast<int>(heights.size())) + m.top() + m.bottom()};
}

QSize WeightedGrid::sizeHint() const {
    const auto widths = requested_widths();
    return total(widths, requested_heights(widths));
}

QSize WeightedGrid::minimumSize() const {
    const auto widths = requested_widths();
    auto heights = requested_heights(widths);
    auto narrowest = widths;
    for (std::size_t i = 0; i < narrowest.size(); ++i)
        if (i < columns_.size() && columns_[i].weight > 0) narrowest[i] = columns_[i].min_size;
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (i < rows_.size() && rows_[i].weight > 0) heights[i] = rows_[i].min_size;
    return total(narrowest, heights);
}

Qt::Orientations WeightedGrid::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}

void WeightedGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const auto widths = fit_tracks(requested_widths(), tracks_of(columns_, column_count()), area.width());
    const auto heights = fit_tracks(requested_heights(widths), tracks_of(rows_, row_count()), area.height());

    std::vector<int> xs{area.x()};
    for (int w : widths) xs.push_back(xs.back() + w);
    std::vector<int> ys{area.y()};
    for (int h : heights) ys.push_back(ys.back() + h);

    for (const Cell& c : cells_) {
        if (c.item->isEmpty()) continue;
        const QRect cell(QPoint(xs[c.column], ys[c.row]),
                         QPoint(xs[c.column + c.column_span] - 1, ys[c.row + c.row_span] - 1));
        const QRect room = cell.adjusted(c.margins.left, c.margins.top, -c.margins.right, -c.margins.bottom);
        const QSize size = item_size(c, room.size().expandedTo({0, 0}));
        int x = room.x();
        if (c.place == Place::centred || c.place == Place::full_height) x += (room.width() - size.width()) / 2;
        int y = room.y();
        if (!stretches_down(c.place)) y += (room.height() - size.height()) / 2;
        c.item->setGeometry(QRect(QPoint(x, y), size));
    }
}

}  // namespace mivora
