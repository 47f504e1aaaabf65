#include "app/RunRecords.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <typeinfo>

#include "app/BattleStateHash.h"
#include "battleui/BattlePopUps.h"
#include "battleui/OverlayMap.h"
#include "interface/CurrentScreenId.h"
#include "interface/GameWindowClass.h"
#include "interface/InterfaceControllerClass.h"
#include "net/Event.h"
#include "net/Session.h"
#include "platform/win32/Debug.h"
#include "screens/SavePopupScreen.h"

std::string App_StateHashPath;
std::string App_ScreenShotDir;

namespace {

// A screen is shown for this many steps before its picture is taken, so that
// its fade-in is over and its controls are drawn; the battlefield, and so
// any window over it, fades in from black once its world is loaded, which
// takes longer.
constexpr int32_t kSettleSteps = 15;
constexpr int32_t kBattlefieldSettleSteps = 120;

FILE* g_hashFile = nullptr;
bool g_hashFileFailed = false;

std::string g_lastScreen;
int32_t g_stepsOnTop = 0;
std::set<std::string> g_shotScreens;
// Steps since the battle screen came up; 0 outside a battle.
int32_t g_stepsInBattle = 0;

std::string ClassName(const GameWindowClass& window) {
  const char* mangled = typeid(window).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? plain.get() : mangled;
}

// The screen's class name as the program knows it. The chat line stays on
// top of every window of a battle, so there the screen is the battle's
// pop-up that is shown (the surrender question, the briefing, the overlay
// map, the escape box), or else the field itself, "Battlefield" (the jump
// map, the panels and the chat line are part of it); with nothing on top
// elsewhere, "World".
std::string ScreenName() {
  GameWindowClass* top = TheScreenStack ? TheScreenStack->TopWindow() : nullptr;
  const bool battle = CurrentScreenId == kBattleScreenId;
  if (!top) return battle ? "Battlefield" : "World";
  const std::string name = ClassName(*top);
  if (!battle || (name != "ChatPanel" && name != "InGameScreen")) return name;
  for (const GameWindowClass* popUp : {static_cast<const GameWindowClass*>(&TheSurrenderPopUpScreen),
                                       static_cast<const GameWindowClass*>(&TheEscapePopUpScreen),
                                       static_cast<const GameWindowClass*>(&TheInGameBriefingScreen),
                                       static_cast<const GameWindowClass*>(&TheOverlayMapScreen)}) {
    if (popUp->onStack) return ClassName(*popUp);
  }
  return "Battlefield";
}

}  // namespace

void RecordBattleStep() {
  if (App_StateHashPath.empty() || g_hashFileFailed) return;
  // Only the battle's own steps, the deployment's and the fight's, numbered
  // by the turn both machines count from the deployment's first. The steps
  // on the loaded battlefield before the deployment begins (while the
  // task-force screen fades out) are no turn of the battle.
  const TQ_Net::Session* session = Net_Session;
  if (!session || (session->phase != TQ_Net::kPhaseDeployment && session->phase != TQ_Net::kPhaseBattle)) return;
  if (!g_hashFile) {
    g_hashFile = std::fopen(App_StateHashPath.c_str(), "w");
    if (!g_hashFile) {
      g_hashFileFailed = true;
      OutputDebugStringA(("State hashes: cannot write " + App_StateHashPath + "\n").c_str());
      return;
    }
  }
  std::fprintf(g_hashFile, "%lld %016llx\n", static_cast<long long>(session->battleTurn),
               static_cast<unsigned long long>(app::BattleStateHash()));
  std::fflush(g_hashFile);
}

std::string ScreenShotPathForThisFrame() {
  if (App_ScreenShotDir.empty()) return "";
  const std::string screen = ScreenName();
  if (screen != g_lastScreen) {
    g_lastScreen = screen;
    g_stepsOnTop = 0;
  }
  const bool battle = CurrentScreenId == kBattleScreenId;
  g_stepsInBattle = battle ? g_stepsInBattle + 1 : 0;
  ++g_stepsOnTop;
  if (g_stepsOnTop < kSettleSteps || (battle && g_stepsInBattle < kBattlefieldSettleSteps) ||
      g_shotScreens.count(screen)) {
    return "";
  }
  g_shotScreens.insert(screen);
  std::error_code error;
  std::filesystem::create_directories(App_ScreenShotDir, error);
  char number[16];
  std::snprintf(number, sizeof(number), "%02zu-", g_shotScreens.size());
  return App_ScreenShotDir + "/" + number + screen + ".png";
}
