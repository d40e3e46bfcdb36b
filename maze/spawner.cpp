/*
 * Turns a size and a seed into a maze of spawned objects. onStart chooses both, build seeds the
 * engine's random source, runs the generator and clears the tint caches, and layCell then places
 * one cell at a time from the generated walls. Generator and layout share that one source, so
 * adding, dropping or reordering a draw changes what follows for the same seed.
 */
#include "maze/spawner.h"

#include "engine/core/camera.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "maze/ball.h"
#include "maze/util.h"

#include <string>

namespace fb::maze {

int MazeSpawner::storedSize(const char* key) {
    const int v = engine().prefs().getInt(key, 0);
    if (v > kMaxSize) {
        log().error("Maze: the stored \"", key, "\" is ", v, ", above ", kMaxSize, "; using ", kMaxSize);
        return kMaxSize;
    }
    // One test covers a missing key (read as 0), negative values and 3 itself.
    return v < 4 ? 3 : v;
}

void MazeSpawner::onStart() {
    CellWidth = CellHeight = Util::rowColumnHeightWidth;
    // Zero is a valid fixed seed. A fixed board skips the preferences and their size limits.
    if (fixedSeed >= 0) {
        build(fixedRows, fixedColumns, fixedSeed);
        return;
    }
    Rows = storedSize("rowCount");
    Columns = storedSize("colCount");
    // This draw comes from the shared source before build re-seeds it with the result.
    build(Rows, Columns, engine().random().range(0, 10000));
}

void MazeSpawner::build(int rows, int columns, int layoutSeed) {
    Rows = rows;
    Columns = columns;
    Random& random = engine().random();
    seed = layoutSeed;
    random.setSeed(uint64_t(seed));
    log().info("Maze: ", Rows, " x ", Columns, ", layout ", seed);
    mMazeGenerator = std::make_unique<RecursiveTreeMazeGenerator>(Rows, Columns, random);
    mMazeGenerator->GenerateMaze();
    // The diagonals c + r run from 0 to Rows + Columns - 2, so this is enough: a 3 x 3 maze uses
    // slots 0 to 4 of 6. Clearing matters on a rebuild, as the hue of a slot depends on the size.
    const size_t hues = size_t(Rows + Columns);
    m_floorColors.assign(hues, nullptr);
    m_holeColors.assign(hues, nullptr);
    m_wallColors.assign(hues, nullptr);
    m_pickUpColors.assign(Util::powerUpColor.size(), nullptr);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            layCell(r, c);
}

// The first piece in a slot clones its own material and colours it; later pieces take that clone
// and their colour argument is ignored. A cache must therefore serve one template, and a slot one
// colour.
void MazeSpawner::tint(SceneObject& piece, std::vector<MaterialPtr>& cache, size_t slot, Color color) {
    auto* renderer = piece.getInChildren<MeshRenderer>(true);
    if (!renderer) return;
    MaterialPtr& m = cache[slot];
    if (!m) {
        m = renderer->sharedMaterial() ? renderer->sharedMaterial()->clone() : Material::make();
        m->color = color;
    }
    renderer->setSharedMaterial(m);
}

void MazeSpawner::layCell(int r, int c) {
    Scene& s = scene();
    SceneObject* root = &object();
    const float x = float(c) * CellWidth, z = float(r) * CellHeight;
    const float low = -0.16f - yOffset;
    const size_t diagonal = size_t(c + r);
    // The hue stays below 1, so the far corner does not wrap round to the first colour. In a 3 x 3
    // maze it runs from 0 to 4/6.
    const Color hue = Color::hsv(float(c + r) / float(Rows + Columns), 0.73f, 0.96f, 1);
    SceneObject* floor = nullptr;
    bool hole = false;

    if (r == Rows - 1 && c == Columns - 1) {
        Util::initialCameraPosition = {x, low + 2, z};
        if (Camera* cam = Camera::main(engine())) cam->transform().setPosition(Util::initialCameraPosition);
        floor = &s.spawn(Floor, {x, low, z}, Quat::euler(-180, 0, 0));
        s.spawn(Target, {x - 1, yOffset - 0.5f, z + 0.5f}, Quat::euler(-75, -135, 0))
            .transform()
            .setParent(&root->transform());
        Util::lastFloorPosition = {x - 1, 0, z + 0.5f};
    } else {
        // Drawn at (0, 0) too, where the result cannot make a hole, so the sequence stays the
        // same. Three of the ten values give a hole.
        const int holeDraw = engine().random().range(10, 20);
        if (holeDraw <= 12 && !(r == 0 && c == 0)) {
            floor = &s.spawn(FloorWithHole, {x, low, z}, Quat::identity());
            floor->transform().setLocalRotation(Quat::euler(0, 0, 180));
            hole = true;
        } else {
            // The draw stands first so that it also happens in row and column 0. Moving it behind
            // the other tests would skip draws and change the layout of each seed.
            if (engine().random().range(0, 100) >= 76 && r != 0 && c != 0) {
                powerUpSerial = (powerUpSerial + 1) % 7;
                SceneObject& pick = s.spawn(PowerUpObject, {x, yOffset - 0.5f, z}, Quat(0, 0, 0, 0));
                if (auto* p = pick.get<PowerUp>()) p->powerUpCode = powerUpSerial;
                tint(pick, m_pickUpColors, size_t(powerUpSerial), Util::pickUpColor(powerUpSerial));
                pick.transform().setParent(&root->transform());
            }
            floor = &s.spawn(Floor, {x, yOffset, z}, Quat::identity());
            floor->setName(std::to_string(r) + "," + std::to_string(c));
        }
    }
    floor->transform().setParent(&root->transform());
    tint(*floor, hole ? m_holeColors : m_floorColors, diagonal, hue);

    const MazeCell& cell = mMazeGenerator->GetMazeCell(r, c);
    struct Side {
        bool closed;
        float dx, dz, yaw;
        bool twin; // the neighbour's wall already stands here: collide, but draw it once
    };
    // With cells 4 wide, the right wall of column 0 and the left wall of column 1 both land at x =
    // 2. Left and back walls are the twins, except at the border, where no neighbour has placed
    // one.
    const Side sides[4] = {{cell.WallRight, CellWidth / 2, 0, 90, false},
                           {cell.WallFront, 0, CellHeight / 2, 0, false},
                           {cell.WallLeft, -CellWidth / 2, 0, 270, c > 0},
                           {cell.WallBack, 0, -CellHeight / 2, 180, r > 0}};
    for (const Side& side : sides) {
        if (!side.closed) continue;
        SceneObject& wall = s.spawn(Wall);
        // The template's own position serves as an offset, so it is read before the placement
        // overwrites it.
        const Vec3 own = wall.transform().position();
        const Vec3 at = Vec3{x + side.dx, 0, z + side.dz} + own + Util::wallOffset + Vec3{0, -0.1f, 0};
        wall.transform().setPositionAndRotation(at, Quat::euler(0, side.yaw, 0));
        wall.transform().setParent(&root->transform());
        tint(wall, m_wallColors, diagonal, hue);
        if (side.twin)
            if (auto* renderer = wall.get<MeshRenderer>()) renderer->visible = false;
    }
}

} // namespace fb::maze
