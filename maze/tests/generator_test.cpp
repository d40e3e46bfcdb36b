/*
 * Tests the maze generator alone, without a scene. A flood fill over the open sides, with a count
 * of the openings, shows that each maze is connected and has no loops. Further tests compare two
 * generators with equal seeds and check unusual sizes and indices.
 */
#include "maze/generator.h"

#include <gtest/gtest.h>

#include <queue>
#include <stdexcept>

namespace fb::maze {
namespace {

/// Walks the open sides from (0, 0); returns the cells reached and counts the openings.
int reachable(const BasicMazeGenerator& g, int& openings) {
    const int rows = g.RowCount(), cols = g.ColumnCount();
    std::vector<bool> seen(size_t(rows * cols));
    std::queue<std::pair<int, int>> todo;
    todo.push({0, 0});
    // Cells are marked when queued, not when taken out, so none is queued twice and count equals
    // the cells reached.
    seen[0] = true;
    int count = 0;
    openings = 0;
    while (!todo.empty()) {
        auto [r, c] = todo.front();
        todo.pop();
        ++count;
        const MazeCell& m = g.GetMazeCell(r, c);
        const struct {
            bool open;
            int r, c;
        } next[4] = {{!m.WallRight, r, c + 1},
                     {!m.WallFront, r + 1, c},
                     {!m.WallLeft, r, c - 1},
                     {!m.WallBack, r - 1, c}};
        // There is no bounds check here: an open border side would index outside the grid. The
        // caller asserts a closed border first.
        for (auto n : next)
            if (n.open && !seen[size_t(n.r * cols + n.c)]) {
                seen[size_t(n.r * cols + n.c)] = true;
                todo.push({n.r, n.c});
            }
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Looks only right and front, so each inner wall is counted once, and skips the
            // border.
            if (c + 1 < cols && !g.GetMazeCell(r, c).WallRight) ++openings;
            if (r + 1 < rows && !g.GetMazeCell(r, c).WallFront) ++openings;
        }
    return count;
}

// Reaching all cells through one opening fewer than there are cells means a tree: 9 cells and 8
// openings for 3 x 3. A ninth opening would close a loop.
TEST(MazeGenerator, EverySizeAndSeedGivesASpanningTreeWithClosedBorderAndMatchingWalls) {
    // Ten row counts, five column counts and twelve seeds make 600 mazes.
    for (int rows = 3; rows <= 30; rows += 3)
        for (int cols : {3, 4, 7, 16, 30})
            for (uint64_t seed = 0; seed < 12; ++seed) {
                Random random(seed * 977 + uint64_t(rows));
                RecursiveTreeMazeGenerator g(rows, cols, random);
                g.GenerateMaze();
                SCOPED_TRACE(testing::Message() << rows << " x " << cols << " seed " << seed);
                // These checks come before reachable(), which depends on them.
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c) {
                        const MazeCell& m = g.GetMazeCell(r, c);
                        ASSERT_TRUE(m.IsVisited);
                        ASSERT_TRUE(c > 0 || m.WallLeft);
                        ASSERT_TRUE(c < cols - 1 || m.WallRight);
                        ASSERT_TRUE(r > 0 || m.WallBack);
                        ASSERT_TRUE(r < rows - 1 || m.WallFront);
                        ASSERT_TRUE(c + 1 == cols || m.WallRight == g.GetMazeCell(r, c + 1).WallLeft);
                        ASSERT_TRUE(r + 1 == rows || m.WallFront == g.GetMazeCell(r + 1, c).WallBack);
                    }
                int openings = 0;
                ASSERT_EQ(reachable(g, openings), rows * cols);
                ASSERT_EQ(openings, rows * cols - 1);
            }
}

TEST(MazeGenerator, TheSameSeedGivesTheSameMazeAndDrawsInTheStatedOrder) {
    // Two sources with equal seeds, since a shared one would hand the second generator later
    // draws.
    Random a(42), b(42);
    RecursiveTreeMazeGenerator g1(9, 6, a), g2(9, 6, b);
    g1.GenerateMaze();
    g2.GenerateMaze();
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 6; ++c) {
            // Right and front are enough: the test above shows that left and back walls match them
            // and the border is closed.
            EXPECT_EQ(g1.GetMazeCell(r, c).WallRight, g2.GetMazeCell(r, c).WallRight);
            EXPECT_EQ(g1.GetMazeCell(r, c).WallFront, g2.GetMazeCell(r, c).WallFront);
        }
    // The first two draws pick the start row, then the start column; a 1 x 1
    // maze draws nothing more, so the sources stay in step afterwards.
    Random one(7), ref(7);
    RecursiveTreeMazeGenerator tiny(1, 1, one);
    tiny.GenerateMaze();
    ref.range(0, 1);
    ref.range(0, 1);
    // Equal next values show that both sources have advanced by the same number of draws.
    EXPECT_EQ(one.next(), ref.next());
    const MazeCell& only = tiny.GetMazeCell(0, 0);
    EXPECT_TRUE(only.WallRight && only.WallFront && only.WallLeft && only.WallBack);
}

TEST(MazeGenerator, SizesAreAbsoluteAndCellsOutsideThrow) {
    Random random(1);
    // A negative size loses its sign and zero becomes 1, so the grid is 4 x 1 and the last valid
    // row is 3.
    RecursiveTreeMazeGenerator g(-4, 0, random);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.ColumnCount(), 1);
    EXPECT_FALSE(g.GetMazeCell(3, 0).IsVisited); // empty until generated
    EXPECT_THROW(g.GetMazeCell(4, 0), std::out_of_range);
    EXPECT_THROW(g.GetMazeCell(0, -1), std::out_of_range);
    EXPECT_THROW(g.SetMazeCell(-1, 0, MazeCell{}), std::out_of_range);
}

} // namespace
} // namespace fb::maze
