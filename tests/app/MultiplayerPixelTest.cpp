// The multiplayer set-up screen and the two lobbies in the game started in
// this process on the OpenGL back end (offscreen), as the player sees them:
// the set-up screen reached from the main menu with a name typed, hosting
// and then joining with an address typed; a name longer than its entry
// typed a letter a frame; the host lobby and the client lobby with a few
// chat lines. Each frame is left as a PNG under the build
// directory for a person to look at, and a few pixels are checked against
// the demo pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "core/ObjectRef.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/TextEdit.h"
#include "net/Chat.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "screens/IntroVideoScreen.h"
#include "screens/MPHostScreen.h"
#include "screens/MPJoinScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

class MultiplayerPixels : public ScriptedProgramTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }
  // A chat line as executing it on this machine enters it in the log.
  static void Say(int32_t sender, const char* text) {
    ObjectRef line(new TQ_Net::Chat(sender, String(text), TQ_Net::kChatEveryone));
    static_cast<TQ_Net::Chat*>(line.Get())->Execute();
  }
  // The game past its intro at the main menu, whose blue button opens the
  // set-up screen, with no message over it.
  void OpenTheSetUpScreen() {
    SetClockMs(1000);
    RunLoopPass();
    Play("1 key 57 down\n6 key 57 up\n", 8);
    ASSERT_TRUE(StepUntilTop(&TheMainMenuScreen, 400));
    LoopSteps(15);
    ClickAt(376, 685, 6);
    ASSERT_TRUE(StepUntilTop(&TheMultiplayerScreen, 40));
    LoopSteps(20);
    ASSERT_FALSE(MessageBoxScreen::IsOpen()) << TheMessageBoxScreen.messageText.GetNarrow();
  }
  // Script lines: Backspace pressed and let go `count` times, from frame 1.
  static std::string Backspaces(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
      lines += std::to_string(1 + 2 * i) + " key 14 down\n" + std::to_string(2 + 2 * i) + " key 14 up\n";
    return lines;
  }
};

TEST_F(MultiplayerPixels, TheSetUpScreenAndBothLobbiesShow) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  ASSERT_NO_FATAL_FAILURE(OpenTheSetUpScreen());
  // The name typed over the options' one.
  ClickAt(489, 257, 6);
  Play(Backspaces(10) + "24 text Hank\n", 28);
  {
    const PixelHarness& frame = Picture("multiplayer-set-up-host");
    // Hosting: the background's switch shows through.
    EXPECT_PIXEL_NEAR(frame, 425, 366, (Rgba{48, 110, 60, 255}), 12);
    EXPECT_PIXEL_NEAR(frame, 300, 20, (Rgba{86, 92, 60, 255}), 12);
  }
  ClickAt(485, 400, 6);
  EXPECT_FALSE(TheMultiplayerScreen.HostSelected);
  ClickAt(500, 525, 6);
  Play(Backspaces(16) + "36 text 192.168.0.1\n", 40);
  {
    const PixelHarness& frame = Picture("multiplayer-set-up-join");
    // Joining: the switch's own picture.
    EXPECT_PIXEL_NEAR(frame, 425, 366, (Rgba{44, 78, 160, 255}), 12);
  }

  ThePlayerManager->SetPlayerName(0, String("Hank"));
  ThePlayerManager->SetPlayerName(1, String("Cleo"));
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheMPHostScreen);
  LoopSteps(20);
  Say(TQ_Net::kSystemSender, "Cleo has joined the game.");
  Say(1, "hello from Cleo");
  Say(0, "hello from Hank, shall we play the first battle at the crossroads this afternoon?");
  Play("1 text ready when you are\n", 6);
  {
    const PixelHarness& frame = Picture("multiplayer-host-lobby");
    EXPECT_PIXEL_NEAR(frame, 780, 560, (Rgba{232, 226, 204, 255}), 12);
    EXPECT_PIXEL_NEAR(frame, 150, 500, (Rgba{150, 140, 104, 255}), 12);
  }

  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheMPJoinScreen);
  LoopSteps(20);
  Say(TQ_Net::kSystemSender, "Cleo has joined the game.");
  Say(0, "hello from Hank");
  Say(1, "hello from Cleo");
  {
    const PixelHarness& frame = Picture("multiplayer-client-lobby");
    EXPECT_PIXEL_NEAR(frame, 780, 560, (Rgba{232, 226, 204, 255}), 12);
  }
  TheScreenStack->PopAll();
  EXPECT_TRUE(GameShutdown());
}

// A ten-letter name of wide letters, typed a letter a frame as a player
// types it, stays on the entry's one line with its end in view: the entry
// shows the last letters that fit, over most of its width, and nothing on a
// line below.
TEST_F(MultiplayerPixels, ALongNameTypedStaysOnTheEntrysLineWithItsEndInView) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  ASSERT_NO_FATAL_FAILURE(OpenTheSetUpScreen());
  ClickAt(489, 257, 6);
  const std::string name = "Commandant";
  std::string script = Backspaces(10);
  for (size_t i = 0; i < name.size(); ++i) script += std::to_string(22 + i) + " text " + name[i] + "\n";
  Play(script, 40);
  auto* entry = static_cast<TQ_UI::TextEdit*>(TheMultiplayerScreen.GetGadget(MultiplayerScreen::kNameField));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->GetText(), String(name.c_str()));
  const std::string shown = entry->ShownText().GetNarrow();
  EXPECT_EQ(entry->GetLineCount(), 1);
  EXPECT_GE(shown.size(), 5u) << shown;
  EXPECT_EQ(name.substr(name.size() - std::min(shown.size(), name.size())), shown) << "the end of the name in view";

  // The entry's ink: what its text changes in the frame, from its top to
  // two lines below it.
  Picture("multiplayer-set-up-long-name");
  const RECT field = entry->rect;
  const int32_t lineHeight = field.bottom - field.top;
  const TextInk ink = InkOfText(*entry, 2 * lineHeight);
  ASSERT_GT(ink.pixels, 0);
  EXPECT_GT(ink.box.right - ink.box.left, (field.right - field.left) * 3 / 4)
      << "the letters in view cover the entry from x " << ink.box.left << " to " << ink.box.right;
  EXPECT_LT(ink.box.bottom, field.bottom + lineHeight) << "ink a line below the entry";
  TheScreenStack->PopAll();
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
