#pragma once
// The demo install directory: every file the game reads, written by our own
// writers so that the program and the tests run end to end without any
// original data.
#include <cstdint>
#include <string>
#include <vector>

class TerrainCellGrid;

namespace demodata {

// Where the writers put their files; paths are given with "/" separators.
// The game matches its paths against the install without regard to letter
// case, and takes one folder of those that differ only by case: a folder or
// file that exists already under another case is written in place, so that
// two writers' spellings of one folder ("Common", "common") make one folder
// the game finds every file in. Where several exist already (an install
// written before), the game's choice is followed: the exact spelling, else
// the byte-wise smallest name.
class InstallDir {
 public:
  explicit InstallDir(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }

  bool MakeFolder(const std::string& relative) const;
  bool WriteText(const std::string& relative, const std::string& text) const;
  bool WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  std::string PathOf(const std::string& relative) const;

 private:
  std::string root_;
};

// A repeatable scramble of (x, y, seed): the demo pictures' speckle and
// the demo world's scattering draw from it.
uint32_t DemoHash(int32_t x, int32_t y, uint32_t seed);

// Writes the whole install directory; false (with a message on stderr) when
// any file could not be written.
bool WriteInstall(const std::string& root);
// The cover caches of the demo world and the demo battle world, built on
// `workers` threads unless the install already holds one that fits its
// world or the install directory `seed` (another build's; empty for none)
// holds one that passes the game's own check of a cache for that world;
// false (with a message on stderr) when one cannot be written.
bool WriteCoverCaches(const InstallDir& dir, int32_t workers, const std::string& seed = {});
// Where WriteCoverCache found a cover cache.
enum class CoverCacheSource { kInstall, kSeed, kBuilt, kFailed };
// The cover cache of `grid` at the game path `cachePath`: kept when the file
// there already fits the grid, else taken from the game path `seedPath`
// (when not empty) only if the cover map loads it for the grid (its exact
// length, row table and fingerprint), else built on `workers` threads; a
// taken or built table is written through the cover map's own writer.
CoverCacheSource WriteCoverCache(const TerrainCellGrid& grid, const std::string& cachePath, const std::string& seedPath,
                                 int32_t workers);

// One writer per area of the game's data; each lives in its own file.
bool WriteFolderLayout(const InstallDir& dir);
// The game database in Data\Base: tables, animation records, element table,
// name lists and MINI_DATA.TXT.
bool WriteGameDatabase(const InstallDir& dir);
// Rows of the demo element table that the demo worlds' element grids use.
enum DemoElement : uint8_t {
  kOpenGround = 0,
  kGrass = 1,
  kDirtRoad = 2,
  kWheatField = 4,
  kLightWoods = 5,
  kDenseWoods = 6,
  kHedge = 7,
  kHouseGround = 9,
  kShallowWater = 11,
  kDeepWater = 12,
  kMinefield = 13,
  kMarsh = 15,
  kPartyWall = 29,
};
// The element grid's own type table, "3D_Elements.txt" in the install
// folder: the element table's rows again, between an "&" line and a "#"
// line.
bool WriteElementTypes(const InstallDir& dir);
// The infantry animation sets of the demo table, by their first id: rifle,
// sub-machine gun, pistol, light machine gun, bazooka and mortar.
inline constexpr int32_t kInfantryAnimationSets[] = {0, 500, 1500, 2000, 4000, 4500};
// The animation numbers of an infantry set: 0-196 are its clips; 197-211
// are the requests (208, a rest) that a soldier whose first stance is not
// dealt yet, a mounted crewman, plays as they stand. They rest.
inline constexpr int32_t kLastInfantryAnimation = 211;
// What the demo animation table says of animation number n of every infantry
// set (0-211) and of every vehicle set (0-29); the demo animations last the
// frames it gives.
struct AnimationFacts {
  int32_t fireFrame;
  int32_t fireSpan;
  float speed;
  int32_t loop;
  int32_t followUp;
  int32_t frames;
  int32_t modelValue;
  int32_t forward;
};
AnimationFacts InfantryAnimationFacts(int32_t number);
AnimationFacts VehicleAnimationFacts(int32_t number);
// The name MINI_DATA.TXT gives tree kind `kind` (0-35), empty outside.
std::string TreeKindName(int32_t kind);
// Every model and animation of the game, with the pictures they name.
bool WriteModels(const InstallDir& dir);
// The pictures of the battle's effects (tracers, flashes, dirt, explosions,
// craters, smoke and fire), with their masks.
bool WriteEffectTextures(const InstallDir& dir);
// The order markers' and soldier marks' pictures.
bool WriteMarkerTextures(const InstallDir& dir);
// The sounds in Data\Music and Data\Effects: menu music, the two battle
// ambience loops, the interface sounds, effects Snd001..Snd999 and every
// voice of the sound player's table in each voice folder.
bool WriteSounds(const InstallDir& dir);
// The interface pictures and loader textures: the fade overlay, the mouse
// cursor, a two-tile picture, a texture with a MASK companion and one with
// _MIP level companions.
bool WriteInterfaceBitmaps(const InstallDir& dir);
// The battle screen's pictures: the toolbar and its switches, the message
// window, the in-battle briefing, the surrender box and their buttons.
bool WriteBattleScreenBitmaps(const InstallDir& dir);
// The front-end screens' pictures: backgrounds, pop-up frames, buttons,
// switches, the realism meter, the time dial, the splash and closing logos,
// and the training schools.
bool WriteScreenPictures(const InstallDir& dir);
// The task-force screen's pictures: its background, the Revert and disabled
// Next buttons and a flag of each nationality.
bool WriteTaskForceBitmaps(const InstallDir& dir);
// The multiplayer set-up screen's and the two lobbies' pictures.
bool WriteMultiplayerBitmaps(const InstallDir& dir);
// The jump map of each demo world, its frame, dots, flags and camera arrow.
bool WriteJumpMapBitmaps(const InstallDir& dir);
// The orders menu's and the overlay map's pictures (OverlayMapBitmaps.cpp).
bool WriteOverlayMapBitmaps(const InstallDir& dir);
// The battle panel: the bar, its buttons, the group and soldier monitors
// with their lights, bars and icons, the group icons, the rank insignia and
// the weapon pictures.
bool WritePanelBitmaps(const InstallDir& dir);
// The videos in Videos\: the intro video Video0.avi and the ten outcome
// videos (AM/GE + MDefeat, Defeat, Draw, Victory, MVictory).
bool WriteVideos(const InstallDir& dir);
// The scenario editor's pictures (the screen, its buttons, the victory
// icons, a map picture of each demo world) and Data\Base\VictoryText.txt.
bool WriteEditorFiles(const InstallDir& dir);
// The scenario map's bar, the strategic map with its places, the result
// markers and the next battle's frame.
bool WriteMapScreenPictures(const InstallDir& dir);
// The debriefing's and the soldier roster's pictures: pages, outcome
// strips, buttons, bars, flags, group icons, weapons, medals, ribbons and
// rank insignia.
bool WriteDebriefingPictures(const InstallDir& dir);
// The battle worlds in models\world\ (DemoWorld.h), data\MapSize.txt, the
// texture folders of both detail levels and the terrain's detail texture.
bool WriteDemoWorlds(const InstallDir& dir);

}  // namespace demodata
