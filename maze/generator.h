// Perfect mazes: a grid of cells whose open sides form a spanning tree, so
// exactly one path joins any two cells.
//
//     RecursiveTreeMazeGenerator gen(rows, columns, engine.random());
//     gen.GenerateMaze();
//     if (gen.GetMazeCell(r, c).WallRight) ...
//
// Contracts
//  - Rows run along +z (Front = row + 1), columns along +x (Right = column + 1).
//  - The size is taken as absolute values; a zero becomes 1. A row or column
//    outside the grid throws std::out_of_range.
//  - GenerateMaze walks depth first with backtracking, drawing from the
//    random source in a fixed order: the start row, the start column, then one
//    draw per step that has candidates (which neighbour to enter). The same
//    seed and size give the same maze.
//  - Walls are decided on a cell's first visit: every side towards a visited
//    cell or the border is closed, except the side the walk came from, and a
//    wall between two cells is flagged on both. The border is closed all round.
#pragma once

#include "engine/core/random.h"

#include <cstdint>
#include <vector>

namespace fb::maze {

enum class Direction { Start = 0, Right = 1, Front = 2, Left = 3, Back = 4 };

/// One cell; a wall flag true means that side is closed.
struct MazeCell {
    bool IsVisited = false;
    bool WallRight = false;
    bool WallFront = false;
    bool WallLeft = false;
    bool WallBack = false;
};

class BasicMazeGenerator {
  public:
    BasicMazeGenerator(int rows, int columns);
    virtual ~BasicMazeGenerator() = default;

    int RowCount() const { return mMazeRows; }
    int ColumnCount() const { return mMazeColumns; }

    virtual void GenerateMaze() = 0;
    const MazeCell& GetMazeCell(int row, int column) const;
    void SetMazeCell(int row, int column, const MazeCell& cell);

  protected:
    MazeCell& cell(int row, int column);
    bool inside(int row, int column) const {
        return row >= 0 && row < mMazeRows && column >= 0 && column < mMazeColumns;
    }

    int32_t mMazeRows;
    int32_t mMazeColumns;
    std::vector<MazeCell> mMaze; // row major
};

/// A cell waiting in the walk, and the move that entered it.
struct CellToVisit {
    int32_t Row = 0;
    int32_t Column = 0;
    Direction MoveMade = Direction::Start;
    bool operator==(const CellToVisit&) const = default;
};

class TreeMazeGenerator : public BasicMazeGenerator {
  public:
    TreeMazeGenerator(int rows, int columns, Random& random);

    void GenerateMaze() override;
    bool IsCellInList(int row, int column) const;

  protected:
    /// Which pending record, 0 ... max, the walk works on next.
    virtual int GetCellInRange(int max) = 0;

    std::vector<CellToVisit> mCellsToVisit;
    Random& mRandom;
};

/// Always the newest record: a depth-first walk with backtracking.
class RecursiveTreeMazeGenerator : public TreeMazeGenerator {
  public:
    using TreeMazeGenerator::TreeMazeGenerator;

  protected:
    int GetCellInRange(int max) override { return max; }
};

} // namespace fb::maze
