/*
 * Assembles the maze's scenes from small helpers: three play scenes, the game-over screen, the
 * menu and the intro. The play scenes share one pattern: mazeStage makes camera and canvas,
 * addMazeRoot sets up a spawner with its templates, a floor far below catches falls, and addPlay
 * adds the ball, the camera's components and the bar. The code here creates objects and fills in
 * the references that the components work with. Order matters where one part refers to another:
 * the ball comes before what follows it, and buttons come before clickAll.
 */
#include "maze/maze_scenes.h"

#include "app/look.h"
#include "app/shell.h"
#include "app/ui_handler.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/content/mesh_makers.h"
#include "engine/core/engine.h"
#include "engine/facilities/video.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "maze/ball.h"
#include "maze/maze_look.h"
#include "maze/screens.h"
#include "maze/spawner.h"
#include "maze/util.h"
#include "toys/kit/stage.h"
#include "toys/pop/pop_look.h"

#include <string>

namespace fb::maze {

namespace look = app::look;

namespace {

constexpr Color kInk = Color::hex(0x2D2A4A);
// With the floor's top at 0 and a scaled radius of 0.375, the ball starts 0.225 above the floor
// and drops onto it.
constexpr Vec3 kBallStart{0, 0.6f, 0};

// Makes an empty element to hold a label or other parts. With an anchor at the top, such as {0.5,
// 1}, a negative y in at moves it down into the parent.
ui::RectTransform& box(SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 at) {
    auto& rt = look::element(parent, name);
    rt.place(anchor, size, at);
    return rt;
}

ui::Button& button(SceneObject& parent, const std::string& name, const std::string& text, Color color,
                   Vec2 anchor, Vec2 size, Vec2 at, float textSize = 52) {
    auto& b = look::button(parent, name, text, color, textSize);
    b.object().get<ui::RectTransform>()->place(anchor, size, at);
    return b;
}

ui::Image& panel(SceneObject& parent, const std::string& name, Vec2 size, Color color = Color::white()) {
    auto& p = look::panel(parent, name, color);
    p.object().get<ui::RectTransform>()->place({0.5f, 0.5f}, size);
    return p;
}

kit::Stage mazeStage(Scene& scene) {
    kit::StageOptions o;
    o.clear = Color::hex(0x9ED8FF);
    o.cameraPosition = {0, 4, -5};
    o.cameraAngles = {30, 0, 0};
    o.fieldOfView = 64;
    o.farClip = 400;
    o.keyAngles = {55, -35, 0};
    o.keyIntensity = 0.75f;
    o.ambient = Color::hex(0x8C88A8);
    // The play scenes go without the stage's settings bar; addGameBar puts their own buttons on
    // the canvas.
    o.settingsBar = false;
    return kit::makeStage(scene, o);
}

/// Every button under `root` clicks when pressed (while sound is on).
void clickAll(Scene& scene, SceneObject& root) {
    Ref<AudioSource> click = app::addClickSound(scene.createObject("ClickSound", &root));
    std::vector<ui::Button*> buttons;
    root.getAllInChildren(buttons, true);
    for (ui::Button* b : buttons)
        b->onClick.subscribe(&scene, [click] {
            // The sound setting is read at the moment of the click, so switching it works at once
            // without subscribing again. The Ref is checked because the audio source may be gone
            // by then.
            if (AudioSource* s = click.get(); s && app::UIHandler::isOnSound) s->play();
        });
}

/// The ground far below the maze; touching it restarts the scene.
UnderGameOver& addCatchPlane(Scene& scene) {
    SceneObject& ground = scene.createObject("CatchPlane");
    // With a side of 600 the plane reaches from -260 to 340 on both axes, far beyond the edges of
    // the mazes.
    ground.transform().setPosition({40, -6, 40});
    auto& r = ground.add<MeshRenderer>();
    r.mesh = content::plane(600, 600, 1);
    auto mat = Material::make("lit", Color::hex(0x5B4B8A));
    mat->mainTexture =
        paint::makeTexture(paint::checker(256, 256, 8, Color::hex(0xFFFFFF), Color::hex(0xD8D0F0)), "ground",
                           TextureFilter::Mipmap, TextureWrap::Repeat);
    // 60 repeats over 600 units make one copy of the checker picture 10 units wide.
    mat->textureScale = {60, 60};
    r.setSharedMaterial(mat);
    r.castShadows = false;
    auto& box = ground.add<BoxCollider>();
    // Half the box's height below the origin, so its top is flush with the drawn plane at y = -6
    // and its body gives a fast ball 1 unit of depth to hit.
    box.center = {0, -0.5f, 0};
    box.size = {600, 1, 600};
    auto& catcher = ground.add<UnderGameOver>();
    SceneObject& fall = scene.createObject("FallSound", &ground);
    auto& s = fall.add<AudioSource>();
    s.clip = synth::whoosh(0.5f, 7);
    s.playOnAwake = false;
    catcher.FallSound = &s;
    return catcher;
}

// Builds a fresh set of templates on each call. Meshes and most materials are made anew for each
// spawner, while the textures and icons with a key in the engine's resources are shared.
void setTemplates(MazeSpawner& spawner, Engine& e) {
    spawner.Floor = floorTemplate(e);
    spawner.FloorWithHole = holeFloorTemplate(e);
    spawner.Wall = wallTemplate(e);
    spawner.Target = targetTemplate(e);
    spawner.PowerUpObject = pickUpTemplate(e);
}

/// The bar above the maze: pause, the clock, back (with its question) and help.
void addGameBar(Scene& scene, kit::Stage& stage, SceneObject& ball) {
    SceneObject& root = stage.canvas->object();
    auto& bar = scene.createObject("GameUI", &root).add<GameUI>();
    bar.ball = &ball;
    bar.camera = &stage.camera->object();

    // Pause, clock and Back are 300 + 520 + 260 = 1080 units wide together. In portrait the clock
    // therefore moves 150 units lower, out of their row. This is decided once, while the scene is
    // built.
    const bool portrait = scene.engine().screen().height > scene.engine().screen().width;
    auto& details = box(root, "PlayDetails", {0.5f, 1}, {520, 120}, {0, portrait ? -240.0f : -90.0f});
    auto& pill = look::panel(details.object(), "Pill", Color(1, 1, 1, 0.9f), 50);
    pill.object().get<ui::RectTransform>()->stretch();
    auto& clock = look::label(details.object(), "Clock", "0 : 0 . 000", 60, kInk, true);
    // The component sits on an object of its own and writes through the reference, so it and the
    // label can be moved or replaced separately.
    scene.createObject("LevelDetails", &details.object()).add<LevelDetailsText>().levelDetailsText = &clock;
    bar.playDetails = &details.object();

    auto& pause = button(root, "Pause", "Pause?", look::kOrange, {0, 1}, {300, 130}, {190, -90}, 40);
    bar.pausePlayButton = &pause;
    // Relies on look::button giving its text a child named Label; the result of find is used
    // directly.
    bar.pausePlayButtonText = pause.object().find("Label")->get<ui::Text>();
    bar.backPlayButton = &button(root, "Back", "Back", look::kLink, {1, 1}, {260, 130}, {-170, -90}, 48);
    bar.helpButton = &button(root, "Help", "Help", Color::hex(0x8E6CFF), {1, 0}, {260, 130}, {-170, 110}, 48);

    // The question lies on the same canvas as the bar. This function doesn't hide it, but passes
    // it to GameUI along with its two buttons.
    auto& back = panel(root, "BackPanel", {820, 480});
    auto& question = box(back.object(), "Question", {0.5f, 1}, {760, 200}, {0, -130});
    look::label(question.object(), "Label", "Leave the maze?", 70, kInk, true);
    bar.backPanelOkButton =
        &button(back.object(), "BackOk", "Leave", look::kGreen, {0.5f, 0}, {320, 140}, {-180, 110});
    bar.backPanelCancelButton =
        &button(back.object(), "BackCancel", "Stay", look::kGrey, {0.5f, 0}, {320, 140}, {180, 110});
    bar.backPanel = &back.object();
    // Comes last, and starts at the canvas, so that the bar's buttons and those in the back panel
    // are both reached.
    clickAll(scene, root);
}

// With the defaults the seed stays at -1, as in buildGame. The other scenes pass a seed and a
// size, so that their layout is set here.
SceneObject& addMazeRoot(Scene& scene, const std::string& name, int fixedSeed = -1, int rows = 4,
                         int columns = 4) {
    SceneObject& maze = scene.createObject(name);
    auto& spawner = maze.add<MazeSpawner>();
    setTemplates(spawner, scene.engine());
    spawner.fixedSeed = fixedSeed;
    spawner.fixedRows = rows;
    spawner.fixedColumns = columns;
    return maze;
}

/// The ball, its follow camera and the in-game bar.
SceneObject& addPlay(Scene& scene, kit::Stage& stage) {
    // The ball has to exist first, as both the camera's target and the game bar keep a reference
    // to it.
    SceneObject& ball = addBall(scene, kBallStart);
    auto& follow = stage.camera->object().add<CF>();
    follow.target = &ball;
    stage.camera->object().add<CameraHandler>();
    addGameBar(scene, stage, ball);
    return ball;
}

} // namespace

void buildGame(Scene& scene) {
    // The stage comes first because addPlay needs its camera and its canvas.
    kit::Stage stage = mazeStage(scene);
    addMazeRoot(scene, "Maze");
    addCatchPlane(scene);
    addPlay(scene, stage);
}

void buildMazeBall(Scene& scene) {
    kit::Stage stage = mazeStage(scene);
    addMazeRoot(scene, "Maze", 39, 5, 5);
    // Here a fall ends in a restart trigger instead of the catch plane.
    SceneObject& pit = scene.createObject("Pit");
    // Same place and size as the catch plane, so a fall takes equally long in both scenes; only
    // the look and the component that reacts differ.
    pit.transform().setPosition({40, -6, 40});
    auto& r = pit.add<MeshRenderer>();
    r.mesh = content::plane(600, 600, 1);
    r.setSharedMaterial(Material::make("lit", Color::hex(0x2E7D6F)));
    auto& b = pit.add<BoxCollider>();
    b.center = {0, -0.5f, 0};
    b.size = {600, 1, 600};
    pit.add<GameOverMazeball>();
    addPlay(scene, stage);
}

void buildBoards(Scene& scene) {
    kit::Stage stage = mazeStage(scene);
    std::vector<Ref<SceneObject>> boards;
    // Each row holds a seed, then rows, then columns: the last board uses seed 3012 with 6 rows
    // and 5 columns.
    static constexpr int kSizes[3][3] = {{12, 4, 4}, {212, 5, 5}, {3012, 6, 5}};
    for (int i = 0; i < 3; ++i) {
        SceneObject& board =
            addMazeRoot(scene, "Board" + std::to_string(i), kSizes[i][0], kSizes[i][1], kSizes[i][2]);
        board.add<MazeBallStartPosition>().V3 = kBallStart;
        // All three boards are left inactive here. The ball's Control receives them below in the
        // order of the table, so that order is the boards' numbering.
        board.setActive(false);
        boards.push_back(&board);
    }
    auto& catcher = addCatchPlane(scene);
    SceneObject& ball = addPlay(scene, stage);
    ball.get<Control>()->Boards = boards;

    ParticleSystem& burst = pop::look::addConfetti(scene, {6, 1, 6}, 2.5f);
    // The burst is set to play on awake but its object is switched off, so activating the object
    // is what starts it. The catcher gets the object, not the particle system, for that reason.
    burst.playOnAwake = true;
    burst.object().setActive(false);
    catcher.PArticles = &burst.object();
    SceneObject& shatter = scene.createObject("CompleteShatter");
    auto& label = box(stage.canvas->object(), "NextBoard", {0.5f, 0.5f}, {900, 200}, {0, 0});
    look::label(label.object(), "Label", "Next board!", 110, Color::white(), true);
    // The label is built on the canvas and then moved under a wrapper, which itself goes back
    // under the canvas. Switching the wrapper on or off then shows or hides everything inside it.
    label.object().transform().setParent(&shatter.transform(), false);
    shatter.transform().setParent(&stage.canvas->object().transform(), false);
    shatter.setActive(false);
    catcher.CompleteShatter = &shatter;
}

void buildGameOver(Scene& scene) {
    kit::StageOptions o;
    // No settings bar here either; the card with its OK button is the only control this scene
    // adds.
    o.settingsBar = false;
    kit::Stage stage = kit::makeStage(scene, o);
    SceneObject& root = stage.canvas->object();
    look::background(root, Color::hex(0xA8E063), Color::hex(0x1E88A8));
    auto& over = scene.createObject("UIGameOver", &root).add<UIGameOver>();

    auto& card = panel(root, "Card", {1000, 1000});
    auto& shotFrame = box(card.object(), "Screenshot", {0.5f, 1}, {640, 360}, {0, -60});
    auto& frame = look::panel(shotFrame.object(), "Frame", Color::hex(0x2D2A4A), 20);
    // The frame is 24 units larger than the 640 x 360 picture each way, which leaves a border of
    // 12. It is made before the picture so that the picture lies over it.
    frame.object().get<ui::RectTransform>()->place({0.5f, 0.5f}, {664, 384});
    auto& shot = look::element(shotFrame.object(), "SSImage");
    shot.stretch();
    over.SSImage = &shot.object().add<ui::RawImage>();
    over.SSImageObj = &shotFrame.object();
    auto& result = box(card.object(), "Result", {0.5f, 0}, {900, 300}, {0, 260});
    // Left empty here; UIGameOver holds the reference through which the result is written.
    over.resultText = &look::label(result.object(), "ResultText", "", 46, kInk, true);
    over.gameOverOK =
        &button(card.object(), "GameOverOK", "OK", look::kGreen, {0.5f, 0}, {360, 140}, {0, 110}, 60);
}

void buildMenu(Scene& scene) {
    kit::Stage stage = kit::makeStage(scene);
    SceneObject& root = stage.canvas->object();
    look::background(root, Color::hex(0xA8E063), Color::hex(0x1E88A8));
    auto& ui = scene.createObject("MazeUI", &root).add<UI>();
    // The five panels made with this have the same size and place, so they cover one another and
    // only one should show at a time. The shift of 80 down leaves room for the title.
    auto panelWith = [&](const char* name) -> ui::Image& {
        auto& p = panel(root, name, {900, 780});
        p.object().get<ui::RectTransform>()->anchoredPosition = {0, -80};
        return p;
    };
    auto& menu = panelWith("MenuPanel");
    ui.menuPanel = &menu.object();
    // The four buttons are 140 high and 160 apart, which leaves gaps of 20. A fifth at this
    // spacing would not fit into the panel's 780.
    ui.playButton =
        &button(menu.object(), "Play", "Play", look::kGreen, {0.5f, 1}, {620, 140}, {0, -140}, 64);
    ui.hScoreButton =
        &button(menu.object(), "HighScores", "High Scores", look::kOrange, {0.5f, 1}, {620, 140}, {0, -300});
    ui.settingsButton =
        &button(menu.object(), "MazeSettings", "Settings", look::kLink, {0.5f, 1}, {620, 140}, {0, -460});
    ui.exitButton = &button(menu.object(), "Exit", "Exit", look::kGrey, {0.5f, 1}, {620, 140}, {0, -620});

    auto& play = panelWith("PlayPanel");
    ui.playPanel = &play.object();
    auto& playText = box(play.object(), "Hint", {0.5f, 1}, {800, 260}, {0, -180});
    look::label(playText.object(), "Label",
                "Tilt to roll the ball to the star.\nHoles drop you into a new maze!", 48, kInk, true);
    ui.timeTrialPlayButton =
        &button(play.object(), "TimeTrial", "Time Trial", look::kGreen, {0.5f, 0}, {620, 150}, {0, 300}, 64);
    ui.playButtonBack =
        &button(play.object(), "PlayBack", "Back", look::kGrey, {0.5f, 0}, {400, 130}, {0, 120});

    auto& scores = panelWith("HighScorePanel");
    ui.hScorePanel = &scores.object();
    auto& scoresTitle = box(scores.object(), "Caption", {0.5f, 1}, {800, 120}, {0, -110});
    look::label(scoresTitle.object(), "Label", "Best scores", 70, kInk, true);
    auto& list = box(scores.object(), "List", {0.5f, 0.5f}, {700, 360}, {0, 20});
    // Starts empty; the scores reach the label through this reference.
    ui.HScores = &look::label(list.object(), "HScores", "", 72, look::kSoftInk, true);
    ui.hScoreButtonBack =
        &button(scores.object(), "HighScoreBack", "Back", look::kGrey, {0.5f, 0}, {400, 130}, {0, 110});

    auto& settings = panelWith("SettingsPanel");
    ui.settingsPanel = &settings.object();
    // Builds one settings row: caption, value and slider. The slider and its value label come back
    // through out and value, which are fields of UI, so a row without both would leave UI with an
    // empty reference.
    auto slider = [&](const char* name, const char* caption, float y, Ref<ui::Slider>& out,
                      Ref<ui::Text>& value) {
        auto& row = box(settings.object(), name, {0.5f, 1}, {800, 200}, {0, y});
        auto& cap = box(row.object(), "Caption", {0, 1}, {400, 80}, {200, -40});
        look::label(cap.object(), "Label", caption, 54, kInk, true).alignment = ui::Alignment::MiddleLeft;
        auto& num = box(row.object(), "Value", {1, 1}, {200, 80}, {-100, -40});
        // The 3 is only a starting text. The slider's range and value aren't set here either, so
        // the label and the slider have to be brought into line elsewhere.
        value = &look::label(num.object(), "Label", "3", 60, look::kLink, true);
        auto& rt = box(row.object(), std::string(name) + "Slider", {0.5f, 0}, {760, 70}, {0, 40});
        auto& track = look::element(rt.object(), "Track");
        // Inset by 10 at the sides and 22 above and below, so the 760 x 70 row holds a bar of 740
        // x 26, with a taller area around it for the 70-unit handle.
        track.stretch({10, 22}, {10, 22});
        look::panel(track.object(), "Bar", Color::hex(0xDADAF0), 12)
            .object()
            .get<ui::RectTransform>()
            ->stretch();
        auto& fill = look::element(track.object(), "Fill");
        // With a zero sizeDelta the fill's width comes from its anchors alone: 0 to 0.5 covers the
        // left half of the track whatever its length.
        fill.anchorMin = {0, 0};
        fill.anchorMax = {0.5f, 1};
        fill.sizeDelta = {0, 0};
        look::panel(fill.object(), "Bar", look::kLink, 12).object().get<ui::RectTransform>()->stretch();
        auto& handle = look::element(track.object(), "Handle");
        handle.sizeDelta = {70, 70};
        auto& knob = handle.object().add<ui::Image>();
        knob.sprite = ui::discSprite(scene.engine(), 96);
        knob.color = Color::hex(0x3A6BFF);
        auto& s = rt.object().add<ui::Slider>();
        s.fillRect = &fill;
        s.handleRect = &handle;
        s.targetGraphic = &knob;
        out = &s;
    };
    // The rows are 200 high and 220 apart, so they don't touch, and the second ends above the OK
    // button.
    slider("Rows", "Rows", -80, ui.rowSlider, ui.rowText);
    slider("Columns", "Columns", -300, ui.columnSlider, ui.columnText);
    ui.settingsButtonOk =
        &button(settings.object(), "SettingsOk", "OK", look::kGreen, {0.5f, 0}, {400, 130}, {0, 110}, 60);

    auto& exit = panelWith("ExitPanel");
    ui.exitPanel = &exit.object();
    auto& exitText = box(exit.object(), "Question", {0.5f, 1}, {800, 200}, {0, -200});
    look::label(exitText.object(), "Label", "Quit the game?", 64, kInk, true);
    ui.exitButtonOk =
        &button(exit.object(), "ExitOk", "Quit", Color::hex(0xE5484D), {0.5f, 0}, {320, 140}, {-180, 140});
    ui.exitButtonBack =
        &button(exit.object(), "ExitBack", "Back", look::kGrey, {0.5f, 0}, {320, 140}, {180, 140});

    auto& title = box(root, "Title", {0.5f, 1}, {1000, 150}, {0, -100});
    look::label(title.object(), "Label", "Tilt Maze", 110, Color::white(), true);

    // Added after the title and the panels and stretched over the whole canvas, so it lies over
    // them while it is shown.
    auto& loading = look::element(root, "LoadingPanel");
    loading.stretch();
    ui.loadingPanel = &loading.object();
    auto& text = box(loading.object(), "LoadingText", {0.5f, 0.5f}, {1000, 140}, {0, 0});
    ui.loadingText = &look::label(text.object(), "Label", "Loading...", 70, Color::white(), true);
    auto& track = look::element(loading.object(), "Track");
    // Anchored to both lower corners, so the track is as wide as the screen; its sizeDelta adds
    // only the height of 30, and it sits 160 above the bottom edge.
    track.anchorMin = {0, 0};
    track.anchorMax = {1, 0};
    track.pivot = {0, 0};
    track.sizeDelta = {0, 30};
    track.anchoredPosition = {0, 160};
    auto& bar = look::element(track.object(), "Bar");
    // Both anchors and the pivot are at the left middle, so the bar grows to the right from the
    // track's start and its sizeDelta.x is simply its length. It starts at 0.
    bar.anchorMin = bar.anchorMax = bar.pivot = {0, 0.5f};
    bar.sizeDelta = {0, 30};
    bar.object().add<ui::Image>().color = Color::hex(0xFFD23F);
    ui.loadingImage = &bar;
    // The menu panel's parent is the canvas root, so this covers the buttons of all the panels. It
    // must stay after the last of them.
    clickAll(scene, *ui.menuPanel->parent());
}

void buildIntro(Scene& scene) {
    kit::StageOptions o;
    o.clear = Color::black();
    o.settingsBar = false;
    kit::Stage stage = kit::makeStage(scene, o);
    SceneObject& root = stage.canvas->object();
    // The clip keeps its shape: as wide as the screen allows, bars above and below.
    auto& screen = look::element(root, "Video");
    const Screen& size = scene.engine().screen();
    // Element sizes are in canvas units, not pixels, so the screen is divided by the scaler's own
    // factor before the two shapes are compared.
    const float scale = root.get<ui::CanvasScaler>()->computeScale(size.width, size.height);
    const Vec2 units{float(size.width) / scale, float(size.height) / scale};
    const float aspect = 16.0f / 9.0f;
    // Fits a 16:9 picture inside the screen. A canvas of 1080 x 1920 units gets 1080 x 607.5. One
    // of 2400 x 1080 is wider than 16:9, so height decides: 1920 x 1080, with the bars at the
    // sides.
    screen.place({0.5f, 0.5f}, units.x / units.y > aspect ? Vec2{units.y * aspect, units.y}
                                                          : Vec2{units.x, units.x / aspect});
    // Image, player and IntroVideo share one object, and IntroVideo gets references to the other
    // two, so all three go together if the object is removed.
    auto& image = screen.object().add<ui::RawImage>();
    auto& player = screen.object().add<VideoPlayer>();
    player.clip = introClip();
    auto& intro = screen.object().add<IntroVideo>();
    intro.rawImage = &image;
    intro.introVideo = &player;
    // The jingle has its own object and isn't tied to the player, so its timing doesn't follow the
    // clip's.
    auto& jingle = scene.createObject("Jingle").add<AudioSource>();
    jingle.clip = synth::chime(784, 3);
    jingle.volume = 0.7f;
}

Image icon(int size) { return mazeIcon(size); }

} // namespace fb::maze
