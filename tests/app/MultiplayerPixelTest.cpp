// The multiplayer set-up screen and the two lobbies in the game started in
// this process on the OpenGL back end (offscreen), as the player sees them:
// the set-up screen reached from the main menu with a name typed, hosting
// and then joining with an address typed; the longest names typed a letter
// a frame, one the entry holds and one wider than it; the host lobby and
// the client lobby with a few chat lines. Each frame is left as a PNG under
// the build directory for a person to look at, and a few pixels are checked
// against the demo pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "core/ObjectRef.h"
#include "interface/Font2.h"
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

// Names as long as the entry takes, typed a letter a frame as a player types
// them: a ten-letter word, which the entry shows whole, and ten of the widest
// letter, wider than the entry, which slides. Each stays on the entry's one
// line: the entry shows the end being typed and as much before it as fits,
// drawn on its line, and nothing where a second line would stand.
TEST_F(MultiplayerPixels, ALongNameTypedStaysOnTheEntrysLineWithItsEndInView) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  ASSERT_NO_FATAL_FAILURE(OpenTheSetUpScreen());
  auto* entry = static_cast<TQ_UI::TextEdit*>(TheMultiplayerScreen.GetGadget(MultiplayerScreen::kNameField));
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->GetFont(), nullptr);
  const RECT field = entry->rect;
  const int32_t fieldWidth = field.right - field.left;
  const auto width = [entry](const std::string& text) {
    int32_t w = 0, h = 0;
    entry->GetFont()->MeasureText(String(text.c_str()), w, h);
    return static_cast<int32_t>(static_cast<float>(w) * entry->fontScale);
  };
  // Where a second line of the entry's text would start.
  const int32_t secondLine = field.top + static_cast<int32_t>(static_cast<float>(entry->GetFont()->size()) *
                                                              entry->fontScale * TQ_UI::TextEdit::kLineSpacing);
  const std::string widest(static_cast<size_t>(MultiplayerScreen::kMaxNameLength), 'W');
  const struct {
    const char* picture;
    std::string name;
    bool fits;
  } cases[] = {
      {"multiplayer-set-up-long-name", "Commandant", true},
      {"multiplayer-set-up-widest-name", widest, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.name.size(), static_cast<size_t>(MultiplayerScreen::kMaxNameLength));
    ClickAt(489, 257, 6);
    std::string script = Backspaces(MultiplayerScreen::kMaxNameLength);
    for (size_t i = 0; i < c.name.size(); ++i) script += std::to_string(22 + i) + " text " + c.name[i] + "\n";
    Play(script, 40);
    ASSERT_EQ(entry->GetText(), String(c.name.c_str()));
    const std::string shown = entry->ShownText().GetNarrow();
    EXPECT_EQ(entry->GetLineCount(), 1);
    // The end typed and as much before it as the entry holds.
    ASSERT_LE(shown.size(), c.name.size());
    EXPECT_EQ(c.name.substr(c.name.size() - shown.size()), shown) << "the end of the name in view";
    EXPECT_LE(width(shown), fieldWidth) << "\"" << shown << "\" is wider than the entry";
    if (c.fits) {
      EXPECT_LE(width(c.name), fieldWidth) << "the entry is too narrow for the name";
      EXPECT_EQ(shown, c.name);
    } else {
      ASSERT_GT(width(c.name), fieldWidth);
      const std::string more = c.name.substr(c.name.size() - std::min(shown.size() + 1, c.name.size()));
      EXPECT_GT(width(more), fieldWidth) << "\"" << more << "\" fits, yet only \"" << shown << "\" shows";
    }

    // The entry's ink: what its text changes in the frame, from its top to
    // two lines below it, once the entry has let the focus go (its cursor
    // reaches lower than the letters).
    TheMultiplayerScreen.SetFocus(nullptr);
    LoopStep();
    Picture(c.picture);
    const TextInk ink = InkOfText(*entry, 2 * (secondLine - field.top));
    ASSERT_GT(ink.pixels, 0);
    EXPECT_LE(ink.box.left, field.left + 4) << "the letters in view start at the entry's left";
    EXPECT_GE(ink.box.right, field.left + width(shown) - 4)
        << "the letters in view end at x " << ink.box.right << ", before the end of \"" << shown << "\"";
    if (!c.fits) {
      EXPECT_GT(ink.box.right - ink.box.left, fieldWidth * 3 / 4)
          << "the letters in view cover the entry from x " << ink.box.left << " to " << ink.box.right;
    }
    EXPECT_LT(ink.box.bottom, secondLine) << "ink where a second line would stand";
  }
  TheScreenStack->PopAll();
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
