#pragma once

#include <QLayout>

#include <vector>

namespace mivora {

// Where a widget sits in its cell once the cell's margins are taken off: at its natural size against
// the left edge or in the middle, or stretched across, down, or both ways.
enum class Place { left, centred, full_width, full_height, filling };

// Space outside a widget, inside its cell, in pixels.
struct Margins {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

inline constexpr Margins horizontal(int before, int after) {
    return {before, after, 0, 0};
}
inline constexpr Margins vertical(int before, int after) {
    return {0, 0, before, after};
}
inline constexpr Margins operator+(Margins a, Margins b) {
    return {a.left + b.left, a.right + b.right, a.top + b.top, a.bottom + b.bottom};
}

// A grid in which every column and row first gets its requested size (the largest natural size of
// what it holds, margins included, and at least its minimum), and only the space left over, or
// missing, is shared among the weighted columns and rows in proportion to their weights. Unweighted
// tracks keep their requested size; weighted ones never shrink below their minimum. There is no
// spacing between cells: every gap is a margin. A stack is a grid of one weighted column.
//
// Its minimum size is the least at which nothing it holds is squeezed below its own minimum: weighted
// tracks at their minimum or at what their widgets need at least, unweighted ones at their requested
// size.
//
// What the widgets ask for is read once and kept until the grid is invalidated (a widget's
// updateGeometry() invalidates its parent's layout), so that asking a window of nested grids for its
// size reads every widget once, not once per level and pass.
class WeightedGrid final : public QLayout {
public:
    explicit WeightedGrid(QWidget* parent = nullptr);
    ~WeightedGrid() override;

    // Puts `widget` in the cell at (row, column), spanning the given number of rows and columns.
    void add(QWidget* widget, int row, int column, Place place, Margins margins = {}, int row_span = 1,
             int column_span = 1);
    // Puts `widget` in column 0 of the row under the last one that holds anything (for stacks).
    void stack(QWidget* widget, Place place, Margins margins = {});
    void set_column(int column, int weight, int min_size = 0);
    void set_row(int row, int weight, int min_size = 0);

    // Appended as a new row, filling column 0.
    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override;
    void invalidate() override;

private:
    struct Cell {
        QLayoutItem* item;
        int row;
        int column;
        int row_span;
        int column_span;
        Place place;
        Margins margins;
    };
    struct Track {
        int weight = 0;
        int min_size = 0;
    };
    // What a cell's item asks for, read once per invalidation.
    struct Asked {
        QSize hint;
        QSize minimum;
        QSize maximum;
        bool empty = false;
        bool height_for_width = false;
        mutable int hfw_width = -1;
        mutable int hfw_height = 0;
    };
    // The sizes derived from what the items ask for; valid until invalidate().
    struct Cache {
        std::vector<Asked> asked;       // per cell, in the order of cells_
        std::vector<int> widths;        // requested width of each column
        std::vector<int> heights;       // requested height of each row, at the requested widths
        std::vector<int> least_widths;  // the least each column may be given
        std::vector<int> least_heights;
        QSize hint;
        QSize minimum;
    };

    int next_row() const;
    int row_count() const;
    int column_count() const;
    const Cache& cache() const;
    std::vector<int> requested_widths(const std::vector<Asked>& asked) const;
    std::vector<int> requested_heights(const std::vector<Asked>& asked, const std::vector<int>& widths) const;
    std::vector<int> least_sizes(const std::vector<Asked>& asked, bool across, const std::vector<int>& requested) const;
    static int height_at(const Asked& asked, int width);
    static QSize item_size(const Cell& cell, const Asked& asked, QSize room);
    QSize total(const std::vector<int>& widths, const std::vector<int>& heights) const;

    std::vector<Cell> cells_;
    std::vector<Track> columns_;
    std::vector<Track> rows_;
    mutable Cache cache_;
    mutable bool cached_ = false;
    // The rectangle last laid out with the current cache: laying it out again would change nothing.
    QRect laid_out_;
};

}  // namespace mivora
