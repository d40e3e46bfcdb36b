/*
 * Carves a maze into a row-major grid by a random walk over a list of pending cells. GenerateMaze
 * takes a record through GetCellInRange, closes that cell's sides on its first visit, then either
 * pushes one unvisited neighbour or drops the record, until the list is empty. Grid access goes
 * through cell(), which holds the bounds check. A subclass shapes the maze by which record it
 * picks.
 */
#include "maze/generator.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace fb::maze {

namespace {
int sizeFrom(int n) { return n == 0 ? 1 : std::abs(n); }
} // namespace

// The sizes must stay declared before mMaze in the class: members are set in declaration order,
// and the vector's length is read from them. Sizes (-3, 0) give a 3 x 1 grid.
BasicMazeGenerator::BasicMazeGenerator(int rows, int columns)
    : mMazeRows(sizeFrom(rows)), mMazeColumns(sizeFrom(columns)),
      mMaze(size_t(mMazeRows) * size_t(mMazeColumns)) {}

MazeCell& BasicMazeGenerator::cell(int row, int column) {
    if (!inside(row, column))
        throw std::out_of_range("maze cell (" + std::to_string(row) + ", " + std::to_string(column) +
                                ") is outside the " + std::to_string(mMazeRows) + " x " +
                                std::to_string(mMazeColumns) + " grid");
    return mMaze[size_t(row) * size_t(mMazeColumns) + size_t(column)];
}

const MazeCell& BasicMazeGenerator::GetMazeCell(int row, int column) const {
    return const_cast<BasicMazeGenerator*>(this)->cell(row, column);
}

void BasicMazeGenerator::SetMazeCell(int row, int column, const MazeCell& c) { cell(row, column) = c; }

TreeMazeGenerator::TreeMazeGenerator(int rows, int columns, Random& random)
    : BasicMazeGenerator(rows, columns), mRandom(random) {}

bool TreeMazeGenerator::IsCellInList(int row, int column) const {
    return std::any_of(mCellsToVisit.begin(), mCellsToVisit.end(),
                       [&](const CellToVisit& c) { return c.Row == row && c.Column == column; });
}

void TreeMazeGenerator::GenerateMaze() {
    struct Side {
        Direction move;  // the move into the neighbour
        int dr, dc;      // where the neighbour lies
        Direction entry; // an entry move that came from this side
    };
    // Kept in the order of Direction's values 1 to 4, because the chosen move becomes an index as
    // move - 1: Left = 3 finds kSides[2].
    static constexpr Side kSides[4] = {{Direction::Right, 0, 1, Direction::Left},
                                       {Direction::Front, 1, 0, Direction::Back},
                                       {Direction::Left, 0, -1, Direction::Right},
                                       {Direction::Back, -1, 0, Direction::Front}};
    Direction candidates[4];

    const int startRow = mRandom.range(0, mMazeRows);
    const int startColumn = mRandom.range(0, mMazeColumns);
    mCellsToVisit.push_back({startRow, startColumn, Direction::Start});

    while (!mCellsToVisit.empty()) {
        // A copy, not a reference: the push_back or erase below would invalidate a reference into
        // the vector.
        const CellToVisit current = mCellsToVisit[size_t(GetCellInRange(int(mCellsToVisit.size()) - 1))];
        MazeCell& here = cell(current.Row, current.Column);
        int count = 0;
        for (const Side& s : kSides) {
            const int r = current.Row + s.dr, c = current.Column + s.dc;
            const bool in = inside(r, c);
            if (in && !cell(r, c).IsVisited && !IsCellInList(r, c)) {
                candidates[count++] = s.move;
                continue;
            }
            // A move Right came in through this cell's left side, whose entry is Right, so that
            // side stays open. Revisits while backtracking add no walls.
            if (here.IsVisited || current.MoveMade == s.entry) continue;
            MazeCell* there = in ? &cell(r, c) : nullptr;
            switch (s.move) {
            case Direction::Right:
                here.WallRight = true;
                if (there) there->WallLeft = true;
                break;
            case Direction::Front:
                here.WallFront = true;
                if (there) there->WallBack = true;
                break;
            case Direction::Left:
                here.WallLeft = true;
                if (there) there->WallRight = true;
                break;
            default:
                here.WallBack = true;
                if (there) there->WallFront = true;
                break;
            }
        }
        here.IsVisited = true;
        if (count > 0) {
            const Direction move = candidates[mRandom.range(0, count)];
            const Side& s = kSides[int(move) - 1];
            mCellsToVisit.push_back({current.Row + s.dr, current.Column + s.dc, move});
        } else {
            // A cell is listed only while unvisited and not yet pending, so records are unique and
            // find hits the current one.
            mCellsToVisit.erase(std::find(mCellsToVisit.begin(), mCellsToVisit.end(), current));
        }
    }
}

} // namespace fb::maze
