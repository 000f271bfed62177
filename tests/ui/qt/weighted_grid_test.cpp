// The grid that places every panel: requested sizes first, then only the space left over or
// missing shared by weight, within the margins and placement of each cell.
#include "ui/qt/weighted_grid.h"

#include <QTest>
#include <QWidget>

#include <vector>

using namespace mivora;

namespace {

// A widget that asks for `w` x `h` and may be given more or less.
class Block final : public QWidget {
public:
    Block(QWidget* parent, int w, int h) : QWidget(parent), hint_(w, h) {}
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

QWidget* block(QWidget* parent, int w, int h) {
    return new Block(parent, w, h);
}

// A widget that counts how often it is asked for its size, and whose size can change.
class CountingBlock final : public QWidget {
public:
    CountingBlock(QWidget* parent, QSize hint) : QWidget(parent), hint_(hint) {}
    QSize sizeHint() const override {
        ++asked;
        return hint_;
    }
    void set_hint(QSize hint) {
        hint_ = hint;
        updateGeometry();
    }
    mutable int asked = 0;

private:
    QSize hint_;
};

struct Track {
    int weight;
    int min_size;
    int requested;  // what the column's widget asks for
};

}  // namespace

class WeightedGridTest : public QObject {
    Q_OBJECT

private slots:
    void columns_share_only_the_space_left_over_or_missing_data() {
        QTest::addColumn<std::vector<Track>>("tracks");
        QTest::addColumn<int>("available");
        QTest::addColumn<std::vector<int>>("widths");
        using V = std::vector<Track>;
        using W = std::vector<int>;
        QTest::newRow("extra by weight") << V{{3, 0, 100}, {1, 0, 100}} << 600 << W{400, 200};
        QTest::newRow("extra on top of unequal requests") << V{{3, 0, 300}, {1, 0, 100}} << 800 << W{600, 200};
        QTest::newRow("minimum raises the request") << V{{3, 520, 100}, {1, 280, 100}} << 1000 << W{670, 330};
        QTest::newRow("unweighted keeps its request") << V{{0, 0, 100}, {1, 0, 100}} << 500 << W{100, 400};
        QTest::newRow("no weight, no stretch") << V{{0, 0, 100}, {0, 0, 100}} << 500 << W{100, 100};
        QTest::newRow("deficit by weight") << V{{1, 0, 300}, {1, 0, 300}} << 400 << W{200, 200};
        QTest::newRow("deficit stops at the minimum") << V{{3, 200, 300}, {1, 100, 300}} << 400 << W{200, 200};
        QTest::newRow("unweighted never shrinks") << V{{0, 0, 300}, {1, 0, 300}} << 400 << W{300, 100};
    }

    void columns_share_only_the_space_left_over_or_missing() {
        QFETCH(std::vector<Track>, tracks);
        QFETCH(int, available);
        QFETCH(std::vector<int>, widths);
        QWidget host;
        auto* grid = new WeightedGrid(&host);
        std::vector<QWidget*> cells;
        for (int i = 0; i < static_cast<int>(tracks.size()); ++i) {
            grid->set_column(i, tracks[i].weight, tracks[i].min_size);
            cells.push_back(block(&host, tracks[i].requested, 20));
            grid->add(cells.back(), 0, i, Place::full_width);
        }
        grid->setGeometry(QRect(0, 0, available, 20));
        for (std::size_t i = 0; i < cells.size(); ++i) QCOMPARE(cells[i]->width(), widths[i]);
    }

    void spanning_widget_widens_the_weighted_column_it_spans() {
        QWidget host;
        auto* grid = new WeightedGrid(&host);
        grid->set_column(1, 1);
        grid->add(block(&host, 100, 10), 0, 0, Place::left);
        grid->add(block(&host, 100, 10), 0, 1, Place::left);
        grid->add(block(&host, 500, 10), 1, 0, Place::filling, {}, 1, 2);
        QCOMPARE(grid->sizeHint(), QSize(500, 20));
    }

    void cell_margins_and_placement_position_the_widget() {
        QWidget host;
        auto* grid = new WeightedGrid(&host);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->set_column(0, 1);
        const Margins m{5, 15, 4, 6};
        QWidget* left = block(&host, 50, 20);
        QWidget* centred = block(&host, 50, 20);
        QWidget* across = block(&host, 50, 20);
        QWidget* filling = block(&host, 50, 20);
        grid->add(left, 0, 0, Place::left, m);
        grid->add(centred, 1, 0, Place::centred, m);
        grid->add(across, 2, 0, Place::full_width, m);
        grid->add(filling, 3, 0, Place::filling, m);
        grid->set_row(3, 1);
        QCOMPARE(grid->sizeHint(), QSize(10 + 5 + 50 + 15 + 10, 10 + 4 * 30 + 10));

        grid->setGeometry(QRect(0, 0, 220, 200));  // cells 200 wide; the last row takes the 60 left over
        QCOMPARE(left->geometry(), QRect(15, 14, 50, 20));
        QCOMPARE(centred->geometry(), QRect(15 + (180 - 50) / 2, 44, 50, 20));
        QCOMPARE(across->geometry(), QRect(15, 74, 180, 20));
        QCOMPARE(filling->geometry(), QRect(15, 104, 180, 90 - 4 - 6));
    }

    void nested_grids_ask_each_widget_once_until_it_changes() {
        // Five levels of grids, each cell holding the next level beside a leaf: once the window is
        // laid out, resizing it places the widgets again without asking them for their sizes at each
        // step (Qt's own activation of a layout may still refill a grid now and then). Without the
        // grids' memory every step would ask every leaf several times over, once per level above it.
        QWidget top;
        QWidget* parent = &top;
        std::vector<CountingBlock*> leaves;
        for (int level = 0; level < 5; ++level) {
            auto* grid = new WeightedGrid(parent);
            grid->set_column(0, 1);
            grid->set_row(0, 1);
            leaves.push_back(new CountingBlock(parent, {40, 10}));
            grid->add(leaves.back(), 1, 0, Place::full_width);
            auto* inner = new QWidget(parent);
            grid->add(inner, 0, 0, Place::filling);
            parent = inner;
        }
        top.resize(300, 200);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QCoreApplication::processEvents();
        std::vector<int> asked;
        for (const CountingBlock* leaf : leaves) asked.push_back(leaf->asked);
        int steps = 0;
        for (int width = 310; width <= 500; width += 10, ++steps) {
            top.resize(width, 200);
            QCoreApplication::processEvents();
        }
        QCOMPARE(leaves.front()->width(), 500);
        for (std::size_t i = 0; i < leaves.size(); ++i)
            QVERIFY2(leaves[i]->asked - asked[i] < steps / 2,
                     qPrintable(QStringLiteral("leaf %1 asked %2 times in %3 steps")
                                    .arg(i)
                                    .arg(leaves[i]->asked - asked[i])
                                    .arg(steps)));

        // A leaf whose size changes is asked again, and the grids make room for it.
        CountingBlock* deepest = leaves.back();
        const int before = deepest->asked;
        deepest->set_hint({40, 50});
        QTRY_COMPARE(deepest->height(), 50);
        QVERIFY(deepest->asked > before);
    }

    void minimum_keeps_what_the_widgets_need_and_squeezing_stops_there() {
        QWidget host;
        auto* grid = new WeightedGrid(&host);
        grid->set_column(0, 3, 100);
        grid->set_column(1, 1, 50);
        grid->set_row(0, 1);
        QWidget* wide = block(&host, 300, 20);
        wide->setMinimumSize(200, 30);  // needs more than its column's own minimum
        QWidget* narrow = block(&host, 100, 20);
        grid->add(wide, 0, 0, Place::filling);
        grid->add(narrow, 0, 1, Place::filling, horizontal(5, 5));
        grid->add(block(&host, 80, 15), 1, 0, Place::left, vertical(4, 0), 1, 2);  // an unweighted row
        QCOMPARE(grid->minimumSize(), QSize(200 + 50, 30 + 19));

        grid->setGeometry(QRect(0, 0, 260, 100));  // 150 short of the requests: column 1 gives the rest
        QCOMPARE(wide->width(), 200);
        QCOMPARE(narrow->width(), 50);
    }
};

QTEST_MAIN(WeightedGridTest)
#include "weighted_grid_test.moc"
