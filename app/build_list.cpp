#include "app/build_list.h"

namespace fb {

namespace {

void placeholderStart(Scene& scene) { scene.createObject("Start"); }
void placeholderMenu(Scene& scene) { scene.createObject("Menu"); }

std::vector<SceneInfo> makeScenes() {
    // Fixed indices first; the rest take the next free index in this order.
    return {
        {0, "Start", "", "", placeholderStart},
        {1, "MainMenu", "", "", placeholderMenu},
        // Reserved for scenes that toys load or test by index.
        {2, "Game", "", "", nullptr},
        {3, "GameOver", "", "", nullptr},
        {12, "MazeBoards", "", "", nullptr},
        {33, "KidsPopIt", "", "", nullptr},
        {37, "PopItPressed", "", "", nullptr},
        {38, "PopItPressed2", "", "", nullptr},
        {39, "MazeBall", "", "", nullptr},
    };
}

} // namespace

const std::vector<SceneInfo>& gameScenes() {
    static const std::vector<SceneInfo> scenes = makeScenes();
    return scenes;
}

BuildList makeBuildList() {
    BuildList list;
    for (const auto& s : gameScenes())
        if (s.index >= 0) list.set(s.index, s.name, s.build, !s.title.empty());
    for (const auto& s : gameScenes())
        if (s.index < 0) list.add(s.name, s.build, !s.title.empty(), 2);
    return list;
}

} // namespace fb
