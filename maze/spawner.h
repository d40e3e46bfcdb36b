// MazeSpawner: builds the maze when its scene starts. It generates a perfect
// maze of the stored size and lays it out from templates: a floor per cell
// (some with a hole), walls on closed sides, the goal in the far corner and
// pick-ups over the interior, floors and walls tinted by a diagonal rainbow.
//
// Contracts
//  - Size: "rowCount" and "colCount" from the preference store; anything
//    below 4 (missing keys too) gives 3. Above 30 is logged and read as 30.
//  - The shared random source is re-seeded with a draw from 0 ... 9999;
//    generation and layout then draw from it in a fixed order, cells row by
//    row, columns ascending: the hole draw (10 ... 19, a hole at 12 or less,
//    never at (0, 0)), then for cells without a hole the pick-up draw
//    (0 ... 99, a pick-up at 76 or more, never in row or column 0).
//  - The far corner holds a plain floor and the goal, never a hole or a pick-up.
//  - Pick-up codes cycle 1, 2, ... 6, 0 in placement order.
//  - Every spawned piece is parented to the spawner's object, keeping its
//    world placement. Floors are named "row,column".
//  - Pieces that share a colour share one material (the template's, tinted),
//    so the renderer draws each colour in one call.
#pragma once

#include "engine/core/component.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "maze/generator.h"

#include <memory>
#include <vector>

namespace fb::maze {

enum class MazeGenerationAlgorithm { RecursiveTree };

class MazeSpawner : public Component {
  public:
    static constexpr int kMaxSize = 30;

    MazeGenerationAlgorithm Algorithm = MazeGenerationAlgorithm::RecursiveTree;
    Template Floor, FloorWithHole, Wall, Target, PowerUpObject;
    int Rows = 3, Columns = 3;
    float CellWidth = 4, CellHeight = 4;
    float yOffset = 1;
    int powerUpSerial = 0;
    std::unique_ptr<BasicMazeGenerator> mMazeGenerator;
    /// The seed the layout used (for logs and scripts).
    int seed = 0;
    /// A fixed board: this size and seed instead of the stored size and a
    /// random seed (-1: not fixed).
    int fixedSeed = -1;
    int fixedRows = 4, fixedColumns = 4;

    void onStart() override;
    /// Generates and lays out a maze of `rows` x `columns` now.
    void build(int rows, int columns, int layoutSeed);

  private:
    void layCell(int r, int c);
    void tint(SceneObject& piece, std::vector<MaterialPtr>& cache, size_t slot, Color color);
    int storedSize(const char* key);

    std::vector<MaterialPtr> m_floorColors, m_holeColors, m_wallColors, m_pickUpColors;
};

} // namespace fb::maze
