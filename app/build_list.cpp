/*
 * Keeps one table of scenes and derives from it both the build list, which ties scenes to indices,
 * and the entries the main menu shows. makeScenes() writes the table, gameScenes() builds it once
 * and hands out the same const vector from then on, and menuEntries() and makeBuildList() each
 * walk it without changing it. A title is what marks a scene for the menu. The main menu is itself
 * a row, and its builder comes back to the table for its entries; this works because the row only
 * names the function, which runs later, when the scene is built.
 */
#include "app/build_list.h"

#include "app/main_menu.h"
#include "app/start_scene.h"
#include "bowling/bowling_look.h"
#include "bowling/bowling_scenes.h"
#include "cards/card_look.h"
#include "cards/card_scene.h"
#include "dice/dice_scene.h"
#include "effects/bloom/bloom.h"
#include "effects/leaves.h"
#include "effects/raymarch/raymarch.h"
#include "flip/bottle_flip.h"
#include "flip/coin_flip.h"
#include "icecream/icecream_scene.h"
#include "maze/maze_scenes.h"
#include "samples/render_demo.h"
#include "samples/showcase.h"
#include "slicing/knife_slice.h"
#include "slicing/pencil_sharpener.h"
#include "slicing/soap_cut.h"
#include "slicing/trimmer.h"
#include "slicing/veggie_cut.h"
#include "softbodies/soft_scenes.h"
#include "toys/balloons/balloon_scenes.h"
#include "toys/flower/flower.h"
#include "toys/motion/breathing.h"
#include "toys/motion/clock.h"
#include "toys/motion/spinning.h"
#include "toys/fracture/breakable_wall.h"
#include "toys/motion/trail.h"
#include "toys/motion/world.h"
#include "toys/fracture/crushing_machine.h"
#include "toys/fracture/wall_to_break.h"
#include "toys/music/ambient_mixer.h"
#include "toys/music/drums.h"
#include "toys/music/woodwinds.h"
#include "toys/music/xylophone.h"
#include "toys/painting/painting_counter.h"
#include "toys/pop/pop_icons.h"
#include "toys/pop/pop_scenes.h"
#include "toys/popcorn/popcorn.h"
#include "toys/smash/boxing_bag.h"
#include "toys/smash/bulb_crack.h"
#include "toys/smash/bulb_spawner.h"
#include "toys/smash/car_wash.h"
#include "toys/smash/distructible.h"
#include "toys/smash/fireworks.h"
#include "toys/dials/nut_bolt.h"
#include "toys/dials/nut_dial.h"
#include "toys/dials/rotary_dial.h"
#include "toys/dials/screw_board.h"
#include "toys/dials/swing_penguin.h"
#include "toys/dials/swipe_nut.h"
#include "toys/dials/zip.h"
#include "toys/drops/diamond_drop.h"
#include "toys/drops/juice_blender.h"
#include "toys/drops/peek_a_boo.h"
#include "toys/drops/room_rage.h"
#include "toys/drops/stone_drop.h"
#include "toys/smash/insect_killer.h"
#include "toys/smash/money_gun.h"
#include "toys/smash/nail_hammer.h"
#include "toys/smash/paper_fire.h"
#include "toys/spin/fidget_spinner.h"
#include "toys/spin/press.h"
#include "toys/switches/clicky_pen.h"
#include "toys/switches/fans.h"
#include "toys/switches/glass.h"
#include "toys/switches/light_switch.h"
#include "toys/switches/night_switch.h"
#include "toys/template/template_toy.h"
#include "toys/tilt/bamboo.h"
#include "toys/tilt/cubetti.h"
#include "toys/tilt/magnet_box.h"
#include "toys/tilt/touch_count.h"
#include "toys/throw/ball_throw.h"
#include "toys/throw/break_items.h"
#include "toys/throw/colour_collect.h"
#include "toys/throw/fracture_counter.h"
#include "toys/throw/glass_breaking.h"
#include "toys/throw/floating_ball.h"

namespace fb {

namespace {

// Fits buildMainMenuWith(), which also wants the entry list, to the one-argument form used in the
// table's builder column. The entries are gathered when the scene is built, not when the table is
// made: calling menuEntries() from inside makeScenes() would enter gameScenes() again while its
// static is still being initialised, which C++ leaves undefined.
void buildMenu(Scene& scene) { app::buildMainMenuWith(scene, menuEntries()); }

// A row reads: index, scene name, menu title, icon, builder. An index of 0 or more is fixed, while
// -1 asks for a free one, so a row inserted among the -1 rows shifts those below it; code that
// needs a known index must use a fixed row. An empty title keeps a scene out of the menu even when
// it has an icon, as the toy_template row does. Rows 0 and 1 repeat as literals the values of
// kStartSceneIndex, kStartSceneName, kMainMenuIndex and kMainMenuName in app_config.h, so a change
// there must be made here too.
std::vector<SceneInfo> makeScenes() {
    // Fixed indices first; the rest take the next free index in this order.
    return {
        {0, "Start", "", nullptr, app::buildStartScene},
        {1, "MainMenu", "", nullptr, buildMenu},
        // Reserved for scenes that toys load or test by index.
        {2, maze::kGameScene, "", nullptr, maze::buildGame},
        {3, maze::kGameOverScene, "", nullptr, maze::buildGameOver},
        // Bowling: the menu, then its alleys (alley a sits at the menu's index + 1 + a).
        {4, "Bowling", "Bowling", BowlingKit::bowlingIcon, BowlingKit::buildBowlingMenu},
        {5, "BowlingMaple", "", nullptr, BowlingKit::buildAlleyMaple},
        {6, "BowlingNeon", "", nullptr, BowlingKit::buildAlleyNeon},
        {7, "BowlingPractice", "", nullptr, BowlingKit::buildPracticeLane},
        {12, maze::kBoardsScene, "", nullptr, maze::buildBoards},
        {33, pop::kKidsPopItScene, "Kids Pop-It", pop::kidsPopItIcon, pop::buildKidsPopIt},
        {37, pop::kPopItPressedScene, "Pop-It Shapes", pop::popItShapesIcon, pop::buildPopItPressed},
        {38, pop::kPopItAnimalsScene, "Pop-It Animals", pop::popItAnimalsIcon, pop::buildPopItAnimals},
        {39, maze::kBallScene, "", nullptr, maze::buildMazeBall},
        // The toys, in menu order (each takes the next free index).
        {-1, pop::kBubbleWrapScene, "Bubble Wrap", pop::bubbleWrapIcon, pop::buildBubbleWrap},
        {-1, pop::kTwoBoardPopItScene, "Double Pop-It", pop::doublePopItIcon, pop::buildTwoBoardPopIt},
        {-1, cards::kSceneName, "Card Memory", cards::icon, cards::build},
        {-1, flip::kBottleFlipScene, "Bottle Flip", flip::bottleFlipIcon, flip::buildBottleFlip},
        {-1, flip::kCoinFlipScene, "Coin Flip", flip::coinFlipIcon, flip::buildCoinFlip},
        {-1, dice::kSceneName, "Dice", dice::icon, dice::build},
        {-1, Game::kSceneName, "Ice Cream", Game::icon, Game::build},
        {-1, music::kXylophoneScene, "Xylophone", music::xylophoneIcon, music::buildXylophone},
        {-1, music::kDrumsScene, "Drums", music::drumsIcon, music::buildDrums},
        {-1, maze::kIntroScene, "Tilt Maze", maze::icon, maze::buildIntro},
        {-1, maze::kMenuScene, "", nullptr, maze::buildMenu},
        {-1, music::kWoodwindsScene, "Woodwinds", music::woodwindsIcon, music::buildWoodwinds},
        {-1, music::kAmbientMixerScene, "Ambient Mixer", music::ambientMixerIcon, music::buildAmbientMixer},
        {-1, spin::kSpinnerScene, "Fidget Spinner", spin::spinnerIcon, spin::buildFidgetSpinner},
        {-1, switches::kLightSwitchScene, "Light Switch", switches::lightSwitchIcon,
         switches::buildLightSwitch},
        {-1, switches::kLampScene, "Lamp", switches::lampIcon, switches::buildLamp},
        {-1, switches::kFansScene, "Fans", switches::fansIcon, switches::buildFans},
        {-1, switches::kGlassScene, "Glass Crack", switches::glassIcon, switches::buildGlassCrack},
        {-1, switches::kNightLightScene, "Night Light", switches::nightLightIcon, switches::buildNightLight},
        {-1, spin::kPressScene, "Hydraulic Press", spin::pressIcon, spin::buildHydraulicPress},
        {-1, spin::kBrickScene, "Brick Mould", spin::brickIcon, spin::buildBrickMould},
        {-1, dials::kRotaryScene, "Rotary Dial", dials::rotaryIcon, dials::buildRotaryDial},
        {-1, balloons::kBalloonWallScene, "Balloon Wall", balloons::balloonWallIcon,
         balloons::buildBalloonWall},
        {-1, balloons::kFloatingBalloonsScene, "Floating Balloons", balloons::floatingBalloonsIcon,
         balloons::buildFloatingBalloons},
        {-1, popcorn::kSceneName, "Popcorn", popcorn::icon, popcorn::build},
        {-1, painting::kSceneName, "Painting", painting::icon, painting::build},
        {-1, slicing::kKnifeSliceScene, "Knife Slice", slicing::knifeSliceIcon, slicing::buildKnifeSlice},
        {-1, slicing::kVeggieCutScene, "Veggie Cut", slicing::veggieCutIcon, slicing::buildVeggieCut},
        {-1, slicing::kPencilSharpenerScene, "Pencil Sharpener", slicing::pencilSharpenerIcon,
         slicing::buildPencilSharpener},
        {-1, slicing::kTrimmerScene, "Trimmer", slicing::trimmerIcon, slicing::buildTrimmer},
        {-1, slicing::kSoapCutScene, "Soap Cut", slicing::soapCutIcon, slicing::buildSoapCut},
        {-1, smash::kBulbCrackScene, "Bulb Crack", smash::bulbCrackIcon, smash::buildBulbCrack},
        {-1, smash::kBulbSpawnerScene, "Bulb Toss", smash::bulbSpawnerIcon, smash::buildBulbSpawner},
        {-1, smash::kInsectKillerScene, "Insect Killer", smash::insectKillerIcon, smash::buildInsectKiller},
        {-1, smash::kFireworksScene, "Fireworks", smash::fireworksIcon, smash::buildFireworks},
        {-1, smash::kPaperFireScene, "Paper Fire", smash::paperFireIcon, smash::buildPaperFire},
        {-1, smash::kBoxingBagScene, "Boxing Bag", smash::boxingBagIcon, smash::buildBoxingBag},
        {-1, throwing::kFloatingBallScene, "Floating Ball", throwing::floatingBallIcon,
         throwing::buildFloatingBall},
        {-1, flower::kSceneName, "Flower", flower::icon, flower::build},
        {-1, Softbodies::kJellyScene, "Jelly", Softbodies::jellyIcon, Softbodies::buildJelly},
        {-1, Softbodies::kSquishyScene, "Squishy", Softbodies::squishyIcon, Softbodies::buildSquishy},
        {-1, switches::kPenScene, "Clicky Pen", switches::penIcon, switches::buildClickyPen},
        {-1, throwing::kSceneName, "Throw Into Basket", throwing::icon, throwing::build},
        {-1, effects::kLeavesScene, "Leaves", effects::leavesIcon, effects::buildLeaves},
        {-1, dials::kNutBoltScene, "Nut and Bolt", dials::nutBoltIcon, dials::buildNutBolt},
        {-1, smash::kMoneyGunScene, "Money Gun", smash::moneyGunIcon, smash::buildMoneyGun},
        {-1, dials::kScrewScene, "Screw Board", dials::screwBoardIcon, dials::buildScrewBoard},
        {-1, smash::kNailHammerScene, "Nail Hammer", smash::nailHammerIcon, smash::buildNailHammer},
        {-1, tilt::kScaleScene, "Finger Scale", tilt::scaleIcon, tilt::buildFingerScale},
        {-1, drops::kDiamondDropScene, "Diamond Drop", drops::diamondDropIcon, drops::buildDiamondDrop},
        {-1, motion::kBreathingScene, "Breathing", motion::breathingIcon, motion::buildBreathing},
        {-1, motion::kClockScene, "Clock", motion::clockIcon, motion::buildClock},
        {-1, motion::kSpinningScene, "Spinning Toys", motion::spinningIcon, motion::buildSpinningToys},
        {-1, dials::kNutDialScene, "Nut Dial", dials::nutDialIcon, dials::buildNutDial},
        {-1, tilt::kMagnetScene, "Magnet Ball", tilt::magnetIcon, tilt::buildMagnetBall},
        {-1, fracture::kBreakableWallScene, "Breakable Wall", fracture::breakableWallIcon,
         fracture::buildBreakableWall},
        {-1, drops::kStoneDropScene, "Stone Drop", drops::stoneDropIcon, drops::buildStoneDrop},
        {-1, smash::kCarWashScene, "Car Wash", smash::carWashIcon, smash::buildCarWash},
        {-1, smash::kDistructibleScene, "Crate Smash", smash::distructibleIcon, smash::buildDistructible},
        {-1, dials::kFreeNutScene, "Free Nut", dials::freeNutIcon, dials::buildFreeNut},
        {-1, dials::kWingNutScene, "Wing Nut", dials::wingNutIcon, dials::buildWingNut},
        {-1, Softbodies::kSlimeScene, "Slime", Softbodies::slimeIcon, Softbodies::buildSlime},
        {-1, Softbodies::kWobblyScene, "Wobbly", Softbodies::wobblyIcon, Softbodies::buildWobbly},
        {-1, motion::kTrailScene, "Particle Trail", motion::trailIcon, motion::buildParticleTrail},
        {-1, motion::kWorldScene, "Rotating World", motion::worldIcon, motion::buildRotatingWorld},
        {-1, fracture::kCrushingMachineScene, "Crushing Machine", fracture::crushingMachineIcon,
         fracture::buildCrushingMachine},
        {-1, dials::kPenguinScene, "Turning Penguin", dials::penguinIcon, dials::buildTurningPenguin},
        {-1, tilt::kCubettiScene, "Wooden Blocks", tilt::cubettiIcon, tilt::buildCubetti},
        {-1, tilt::kBambooScene, "Bamboo Chimes", tilt::bambooIcon, tilt::buildBamboo},
        {-1, drops::kRoomRageScene, "Room Rage", drops::roomRageIcon, drops::buildRoomRage},
        {-1, Softbodies::kDropletsScene, "Droplets", Softbodies::dropletsIcon, Softbodies::buildDroplets},
        {-1, throwing::kBreakItemsScene, "Break Items", throwing::breakItemsIcon, throwing::buildBreakItems},
        {-1, throwing::kFractureCounterScene, "Marble Jar", throwing::fractureCounterIcon,
         throwing::buildFractureCounter},
        {-1, raymarch::kRayMarchScene, "Melty Shapes", raymarch::rayMarchIcon, raymarch::buildRayMarch},
        {-1, raymarch::kFractalScene, "Fractal", raymarch::fractalIcon, raymarch::buildFractal},
        {-1, drops::kJuiceBlenderScene, "Juice Blender", drops::juiceBlenderIcon, drops::buildJuiceBlender},
        {-1, dials::kZipScene, "Zip", dials::zipIcon, dials::buildZip},
        {-1, fracture::kWallToBreakScene, "Wall Smash", fracture::wallToBreakIcon, fracture::buildWallToBreak},
        {-1, drops::kPeekABooScene, "Peek-a-Boo", drops::peekABooIcon, drops::buildPeekABoo},
        {-1, bloom::kBloomScene, "Neon Glow", bloom::bloomIcon, bloom::buildBloom},
        {-1, throwing::kColourCollectScene, "Colour Collect", throwing::colourCollectIcon,
         throwing::buildColourCollect},
        {-1, throwing::kGlassBreakingScene, "Glass Breaking", throwing::glassBreakingIcon,
         throwing::buildGlassBreaking},
        // Engine samples, kept out of the menu.
        {-1, "RenderDemo", "", nullptr, buildRenderDemo},
        {-1, "Showcase", "", nullptr, buildShowcase},
        // The toy that new toys are copied from: built and tested like every
        // toy, but no toy for a player, so kept out of the menu.
        {-1, toy_template::kSceneName, "", toy_template::icon, toy_template::build},
    };
}

} // namespace

// The table is made on the first call, and both functions below read this one copy. The reference
// stays good until statics are destroyed at exit, and since the vector is const, callers cannot
// add or reorder scenes through it.
const std::vector<SceneInfo>& gameScenes() {
    // C++ initialises a local static once, even when several threads arrive together, so
    // makeScenes() is not repeated.
    static const std::vector<SceneInfo> scenes = makeScenes();
    return scenes;
}

// Returns a new vector on each call, in table order, so moving a row moves its place in the menu.
// With the present table the list starts with Bowling (index 4), Kids Pop-It (33), Pop-It Shapes
// (37) and Pop-It Animals (38), and goes on with Bubble Wrap, the first of the -1 rows.
std::vector<app::MenuEntry> menuEntries() {
    std::vector<app::MenuEntry> out;
    // A row needs both a title and a builder. Bowling has both and goes in; BowlingMaple has a
    // builder but an empty title and is left out. The builder test keeps a titled row with no
    // scene behind it from becoming an entry. The icon is not tested, so a titled row with a null
    // icon would still be listed, and whoever draws the entry has to allow for that.
    for (const SceneInfo& s : gameScenes())
        if (!s.title.empty() && s.build) out.push_back({s.name, s.title, s.icon});
    return out;
}

// Sorts the table into the build list in two passes, fixed indices first and free ones after. The
// two tests, index >= 0 and index < 0, cover each row exactly once, so untitled scenes such as the
// bowling alleys and the engine samples are listed as well, unlike in menuEntries().
BuildList makeBuildList() {
    BuildList list;
    // Uses the row's own index and passes true for a titled row: Bowling is set at 4 with true,
    // BowlingMaple at 5 with false. This is the same title test as in menuEntries(), but without
    // the builder test, so the two agree only while every titled row has a builder.
    for (const auto& s : gameScenes())
        if (s.index >= 0) list.set(s.index, s.name, s.build, !s.title.empty());
    // Has to follow the loop above, so that the fixed indices are already taken when free ones are
    // given out. Bubble Wrap, the first row added here, comes after 0 to 7, 12, 33 and 37 to 39
    // have been set. In the present table the fixed rows stand first anyway, so a single loop
    // would make the same calls in the same order; two loops keep the result right even if a fixed
    // row is later written below a -1 row.
    for (const auto& s : gameScenes())
        if (s.index < 0) list.add(s.name, s.build, !s.title.empty(), 2);
    return list;
}

} // namespace fb
