#include "ui/qt/weighted_grid.h"

#include "ui/common/track_share.h"

#include <QWidget>

#include <algorithm>
#include <numeric>
#include <utility>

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

struct Axis {
    std::vector<int> weights;
    std::vector<int> minimums;
};

// The tracks as the shared arithmetic (ui/common/track_share.h) takes them.
std::vector<Track> tracks_of(const Axis& axis) {
    std::vector<Track> tracks(axis.weights.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) tracks[i] = {axis.weights[i], axis.minimums[i]};
    return tracks;
}

// Raises the spanned tracks so that together they hold `needed`, as both front ends do.
void widen_for_span(std::vector<int>& sizes, const Axis& axis, int first, int span, int needed) {
    mivora::widen_for_span(sizes, tracks_of(axis), first, span, needed);
}

// Gives the space left over to the weighted tracks, or takes the space missing from them down to
// their minimums, in proportion to their weights, as both front ends do.
void fit(std::vector<int>& sizes, const Axis& axis, int available) {
    sizes = fit_tracks(std::move(sizes), tracks_of(axis), available);
}

Axis axis_of(const auto& tracks, int n) {
    Axis axis{std::vector<int>(n, 0), std::vector<int>(n, 0)};
    for (int i = 0; i < n && i < static_cast<int>(tracks.size()); ++i) {
        axis.weights[i] = tracks[i].weight;
        axis.minimums[i] = tracks[i].min_size;
    }
    return axis;
}

}  // namespace

void WeightedGrid::invalidate() {
    cached_ = false;
    laid_out_ = QRect();
    QLayout::invalidate();
}

const WeightedGrid::Cache& WeightedGrid::cache() const {
    if (cached_) return cache_;
    Cache c;
    c.asked.reserve(cells_.size());
    for (const Cell& cell : cells_) {
        Asked a;
        a.empty = cell.item->isEmpty();
        if (!a.empty) {
            a.hint = cell.item->sizeHint();
            a.minimum = cell.item->minimumSize();
            a.maximum = cell.item->maximumSize();
            a.height_for_width = cell.item->hasHeightForWidth();
        }
        c.asked.push_back(a);
    }
    c.widths = requested_widths(c.asked);
    c.heights = requested_heights(c.asked, c.widths);
    c.least_widths = least_sizes(c.asked, true, c.widths);
    c.least_heights = least_sizes(c.asked, false, requested_heights(c.asked, c.least_widths));
    c.hint = total(c.widths, c.heights);
    c.minimum = total(c.least_widths, c.least_heights);
    cache_ = std::move(c);
    cached_ = true;
    return cache_;
}

int WeightedGrid::height_at(const Asked& asked, int width) {
    return asked.hfw_width == width ? asked.hfw_height : asked.hint.height();
}

// The size the cell's widget takes in a room of the given size: its natural size, or the room's
// extent in the directions it stretches, never more than the room nor than its maximum size.
QSize WeightedGrid::item_size(const Cell& cell, const Asked& asked, QSize room) {
    int w = stretches_across(cell.place) ? room.width() : std::min(asked.hint.width(), room.width());
    w = std::max(0, std::min(w, asked.maximum.width()));
    int natural_h = asked.hint.height();
    if (asked.height_for_width) {
        if (asked.hfw_width != w) {
            asked.hfw_width = w;
            asked.hfw_height = cell.item->heightForWidth(w);
        }
        natural_h = height_at(asked, w);
    }
    int h = stretches_down(cell.place) ? room.height() : std::min(natural_h, room.height());
    h = std::max(0, std::min(h, asked.maximum.height()));
    return {w, h};
}

std::vector<int> WeightedGrid::requested_widths(const std::vector<Asked>& asked) const {
    const int n = column_count();
    const Axis axis = axis_of(columns_, n);
    std::vector<int> sizes = axis.minimums;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (asked[i].empty || c.column_span != 1) continue;
        sizes[c.column] = std::max(sizes[c.column], asked[i].hint.width() + c.margins.left + c.margins.right);
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (asked[i].empty || c.column_span == 1) continue;
        widen_for_span(sizes, axis, c.column, c.column_span, asked[i].hint.width() + c.margins.left + c.margins.right);
    }
    return sizes;
}

std::vector<int> WeightedGrid::requested_heights(const std::vector<Asked>& asked,
                                                 const std::vector<int>& widths) const {
    const int n = row_count();
    const Axis axis = axis_of(rows_, n);
    std::vector<int> sizes = axis.minimums;
    auto needed = [&](std::size_t i) {
        const Cell& c = cells_[i];
        const int room_w = sum(widths, c.column, c.column_span) - c.margins.left - c.margins.right;
        const QSize size = item_size(c, asked[i], {std::max(0, room_w), QWIDGETSIZE_MAX});
        return height_at(asked[i], size.width()) + c.margins.top + c.margins.bottom;
    };
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (asked[i].empty || c.row_span != 1) continue;
        sizes[c.row] = std::max(sizes[c.row], needed(i));
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        if (asked[i].empty || c.row_span == 1) continue;
        widen_for_span(sizes, axis, c.row, c.row_span, needed(i));
    }
    return sizes;
}

// The least each track may be given: an unweighted track never shrinks, so its requested size; a
// weighted one its own minimum, raised to what the widgets in it need at least.
std::vector<int> WeightedGrid::least_sizes(const std::vector<Asked>& asked, bool across,
                                           const std::vector<int>& requested) const {
    const auto& tracks = across ? columns_ : rows_;
    const Axis axis = axis_of(tracks, static_cast<int>(requested.size()));
    std::vector<int> sizes = axis.minimums;
    auto first = [&](const Cell& c) { return across ? c.column : c.row; };
    auto span = [&](const Cell& c) { return across ? c.column_span : c.row_span; };
    auto least = [&](std::size_t i) {
        const Cell& c = cells_[i];
        return across ? asked[i].minimum.width() + c.margins.left + c.margins.right
                      : asked[i].minimum.height() + c.margins.top + c.margins.bottom;
    };
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (asked[i].empty || span(cells_[i]) != 1) continue;
        sizes[first(cells_[i])] = std::max(sizes[first(cells_[i])], least(i));
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (axis.weights[i] == 0) sizes[i] = requested[i];
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (asked[i].empty || span(cells_[i]) == 1) continue;
        widen_for_span(sizes, axis, first(cells_[i]), span(cells_[i]), least(i));
    }
    return sizes;
}

QSize WeightedGrid::total(const std::vector<int>& widths, const std::vector<int>& heights) const {
    const QMargins m = contentsMargins();
    return {sum(widths, 0, static_cast<int>(widths.size())) + m.left() + m.right(),
            sum(heights, 0, static_cast<int>(heights.size())) + m.top() + m.bottom()};
}

QSize WeightedGrid::sizeHint() const {
    return cache().hint;
}

QSize WeightedGrid::minimumSize() const {
    return cache().minimum;
}

Qt::Orientations WeightedGrid::expandingDirections() const {
    return Qt::Horizontal | Qt::Vertical;
}

void WeightedGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (cached_ && rect == laid_out_) return;
    // A copy: placing an item may make Qt ask this grid for its size again, which refills the cache.
    const Cache c = cache();
    const QRect area = contentsRect();
    auto widths = c.widths;
    fit(widths, {axis_of(columns_, column_count()).weights, c.least_widths}, area.width());
    auto heights = widths == c.widths ? c.heights : requested_heights(c.asked, widths);
    fit(heights, {axis_of(rows_, row_count()).weights, c.least_heights}, area.height());

    std::vector<int> xs{area.x()};
    for (int w : widths) xs.push_back(xs.back() + w);
    std::vector<int> ys{area.y()};
    for (int h : heights) ys.push_back(ys.back() + h);

    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell& cell = cells_[i];
        if (c.asked[i].empty) continue;
        const QRect box(QPoint(xs[cell.column], ys[cell.row]),
                        QPoint(xs[cell.column + cell.column_span] - 1, ys[cell.row + cell.row_span] - 1));
        const QRect room = box.adjusted(cell.margins.left, cell.margins.top, -cell.margins.right, -cell.margins.bottom);
        const QSize size = item_size(cell, c.asked[i], room.size().expandedTo({0, 0}));
        int x = room.x();
        if (cell.place == Place::centred || cell.place == Place::full_height) x += (room.width() - size.width()) / 2;
        int y = room.y();
        if (!stretches_down(cell.place)) y += (room.height() - size.height()) / 2;
        // A widget is placed directly: QWidgetItem::setGeometry would ask it for its size hints again
        // (the sizes here already keep within them).
        const QRect placed(QPoint(x, y), size);
        if (QWidget* widget = cell.item->widget())
            widget->setGeometry(placed);
        else
            cell.item->setGeometry(placed);
    }
    // Placing the items may have invalidated the grid (a widget that changes its hint when resized);
    // then the next pass lays it out again.
    if (cached_) laid_out_ = rect;
}

}  // namespace mivora
