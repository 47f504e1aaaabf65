// The contact sheet: the first picture of every screen the end-to-end runs
// came to, then each front-end screen with its controls chosen and pressed
// (the control-state check's pictures), shrunk and laid side by side on one
// page (build/pixel-tests/screens.png) for a person to look over, each
// captioned with what the screen is and, below, its class and the run that
// took it. CTest runs it after the runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/e2e/EndToEnd.h"
#include "platform/kit/Image.h"
#include "tools/demodata/BlockCanvas.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kShrink = 4;
// The control-state check's pictures of the screens with their controls
// chosen (build/pixel-tests/screens/control-states/).
const char* const kChosenRun = "control-states";
constexpr int32_t kGap = 8;
constexpr int32_t kColumns = 6;
// Below each picture: its name in letters of 2 pixels a dot, then its class
// and run in letters of 1.
constexpr int32_t kCaptionHeight = 24;

// What a player calls each screen; a screen not named here is captioned with
// its class.
const std::map<std::string, std::string>& PlainNames() {
  static const std::map<std::string, std::string> names = {
      {"IntroVideoScreen", "INTRO"},
      {"MainMenuScreen", "MAIN MENU"},
      {"MultiplayerScreen", "MULTIPLAYER SET-UP"},
      {"MPHostScreen", "HOST LOBBY"},
      {"MPJoinScreen", "CLIENT LOBBY"},
      {"GameScreen", "SCENARIO SELECTION"},
      {"MapScreen", "SCENARIO MAP"},
      {"StrategicScreen", "STRATEGIC MAP"},
      {"TaskForceScreen", "TASK FORCE"},
      {"Battlefield", "BATTLE"},
      {"DebriefingScreen", "DEBRIEFING"},
      {"VictoryVideoScreen", "OUTCOME VIDEO"},
      {"SavePopupScreen", "SAVE POP-UP"},
      {"EditorScreen", "EDITOR"},
      {"BriefingTextScreen", "EDITOR BRIEFINGS"},
      {"MessageBoxScreen", "MESSAGE BOX"},
      {"DemoCloseScreen", "CLOSING PICTURE"},
      {"BasicTrainingScreen", "TRAINING"},
      {"OptionsScreen", "OPTIONS"},
      {"SoldierDetailScreen", "ROSTER AND MEDALS"},
      {"InGameBriefingScreen", "BATTLE BRIEFING"},
      {"OverlayMapScreen", "OVERLAY MAP"},
      {"SurrenderPopUpScreen", "SURRENDER QUESTION"},
      {"EscapePopUpScreen", "ESCAPE POP-UP"},
      {"OrdersMenu", "ORDERS MENU"},
  };
  return names;
}

// Block letters into the page, `scale` pixels a dot, with their top left at
// (x, y); letters past `right` are left out.
void Letters(RwImage* page, int32_t x, int32_t y, int32_t right, const std::string& text, int32_t scale) {
  RwUInt8* out = RwImageGetPixels(page);
  const int32_t stride = RwImageGetStride(page);
  for (char c : text) {
    if (x + 3 * scale > right) return;
    const char* rows = demodata::RowsOf(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    for (int32_t row = 0; rows && row < 5; ++row) {
      for (int32_t col = 0; col < 3; ++col) {
        if (!((rows[row] - '0') & (4 >> col))) continue;
        for (int32_t dy = 0; dy < scale; ++dy) {
          for (int32_t dx = 0; dx < scale; ++dx) {
            RwUInt8* p = out + static_cast<size_t>(y + row * scale + dy) * static_cast<size_t>(stride) +
                         static_cast<size_t>(x + col * scale + dx) * 4;
            p[0] = p[1] = p[2] = 235;
          }
        }
      }
    }
    x += 4 * scale;
  }
}

// The picture shrunk by kShrink, each pixel the mean of its square.
std::vector<uint8_t> Shrunk(const RwImage* image, int32_t* width, int32_t* height) {
  *width = RwImageGetWidth(image) / kShrink;
  *height = RwImageGetHeight(image) / kShrink;
  std::vector<uint8_t> out(static_cast<size_t>(*width) * static_cast<size_t>(*height) * 4);
  const RwUInt8* pixels = RwImageGetPixels(image);
  const int32_t stride = RwImageGetStride(image);
  for (int32_t y = 0; y < *height; ++y) {
    for (int32_t x = 0; x < *width; ++x) {
      for (int32_t c = 0; c < 4; ++c) {
        uint32_t sum = 0;
        for (int32_t dy = 0; dy < kShrink; ++dy) {
          for (int32_t dx = 0; dx < kShrink; ++dx) {
            sum += pixels[static_cast<size_t>(y * kShrink + dy) * static_cast<size_t>(stride) +
                          static_cast<size_t>(x * kShrink + dx) * 4 + static_cast<size_t>(c)];
          }
        }
        out[(static_cast<size_t>(y) * static_cast<size_t>(*width) + static_cast<size_t>(x)) * 4 +
            static_cast<size_t>(c)] = static_cast<uint8_t>(sum / (kShrink * kShrink));
      }
    }
  }
  return out;
}

// The screens every build of the game must show in its end-to-end runs.
const char* const kScreensRequired[] = {
    "IntroVideoScreen",     "MainMenuScreen",     "MultiplayerScreen",    "MPHostScreen",      "MPJoinScreen",
    "GameScreen",           "MapScreen",          "StrategicScreen",      "TaskForceScreen",   "Battlefield",
    "DebriefingScreen",     "VictoryVideoScreen", "SavePopupScreen",      "EditorScreen",      "BriefingTextScreen",
    "MessageBoxScreen",     "DemoCloseScreen",    "BasicTrainingScreen",  "OptionsScreen",     "SoldierDetailScreen",
    "InGameBriefingScreen", "OverlayMapScreen",   "SurrenderPopUpScreen", "EscapePopUpScreen", "OrdersMenu",
};

TEST(EndToEnd, ContactSheetOfEveryScreen) {
  const fs::path shots = fs::path(e2e::PictureDir()) / "screens";
  ASSERT_TRUE(fs::is_directory(shots)) << "no end-to-end run has written its screens under " << shots;
  // The first picture of each screen, runs in name order.
  std::vector<fs::path> runs;
  for (const fs::directory_entry& run : fs::directory_iterator(shots)) {
    if (run.is_directory() && run.path().filename() != kChosenRun) runs.push_back(run.path());
  }
  std::sort(runs.begin(), runs.end());
  std::map<std::string, fs::path> firstOfScreen;
  std::vector<std::string> order;
  for (const fs::path& run : runs) {
    for (const std::string& file : e2e::ScreenShotsOf(run.filename().string())) {
      const std::string screen = e2e::ScreenOfShot(file);
      if (firstOfScreen.emplace(screen, file).second) order.push_back(screen);
    }
  }
  for (const char* screen : kScreensRequired) {
    EXPECT_TRUE(firstOfScreen.count(screen)) << screen << " was not seen by any run";
  }
  ASSERT_FALSE(order.empty());
  // Each picture in turn, with its captions.
  struct Entry {
    fs::path file;
    std::string caption, below;
  };
  std::vector<Entry> entries;
  for (const std::string& screen : order) {
    const auto plain = PlainNames().find(screen);
    entries.push_back({firstOfScreen[screen], plain == PlainNames().end() ? screen : plain->second,
                       screen + " - " + firstOfScreen[screen].parent_path().filename().string()});
  }
  const std::vector<std::string> chosen = e2e::ScreenShotsOf(kChosenRun);
  EXPECT_FALSE(chosen.empty()) << "the control-state check left no pictures of the chosen states";
  for (const std::string& file : chosen) {
    const std::string screen = e2e::ScreenOfShot(file);
    const auto plain = PlainNames().find(screen);
    entries.push_back(
        {file, (plain == PlainNames().end() ? screen : plain->second) + " CHOSEN", screen + " - " + kChosenRun});
  }

  // The page: thumbnails of one size, in rows.
  struct Thumb {
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
  };
  std::vector<Thumb> thumbs;
  for (const Entry& entry : entries) {
    RwImage* image = RtPNGImageRead(entry.file.string().c_str());
    ASSERT_NE(image, nullptr) << entry.file;
    ASSERT_EQ(RwImageGetDepth(image), 32) << entry.file;
    Thumb thumb;
    thumb.pixels = Shrunk(image, &thumb.width, &thumb.height);
    RwImageDestroy(image);
    thumbs.push_back(std::move(thumb));
    std::printf("%2zu %s (%s)\n", thumbs.size(), entry.caption.c_str(), entry.file.string().c_str());
  }
  int32_t cellWidth = 0, cellHeight = 0;
  for (const Thumb& t : thumbs) {
    cellWidth = std::max(cellWidth, t.width);
    cellHeight = std::max(cellHeight, t.height);
  }
  const int32_t columns = std::min<int32_t>(kColumns, static_cast<int32_t>(thumbs.size()));
  const int32_t rows = (static_cast<int32_t>(thumbs.size()) + columns - 1) / columns;
  const int32_t rowHeight = cellHeight + kCaptionHeight + kGap;
  RwImage* page = RwImageCreate(kGap + columns * (cellWidth + kGap), kGap + rows * rowHeight, 32);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(RwImageAllocatePixels(page), nullptr);
  RwUInt8* out = RwImageGetPixels(page);
  const int32_t stride = RwImageGetStride(page);
  for (int32_t y = 0; y < RwImageGetHeight(page); ++y) {
    for (int32_t x = 0; x < RwImageGetWidth(page); ++x) {
      RwUInt8* p = out + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4;
      p[0] = p[1] = p[2] = 64;
      p[3] = 255;
    }
  }
  for (size_t i = 0; i < thumbs.size(); ++i) {
    const int32_t left = kGap + static_cast<int32_t>(i) % columns * (cellWidth + kGap);
    const int32_t top = kGap + static_cast<int32_t>(i) / columns * rowHeight;
    const Thumb& t = thumbs[i];
    Letters(page, left, top + t.height + 4, left + cellWidth, entries[i].caption, 2);
    Letters(page, left, top + t.height + 17, left + cellWidth, entries[i].below, 1);
    for (int32_t y = 0; y < t.height; ++y) {
      std::copy_n(&t.pixels[static_cast<size_t>(y) * static_cast<size_t>(t.width) * 4],
                  static_cast<size_t>(t.width) * 4,
                  out + static_cast<size_t>(top + y) * static_cast<size_t>(stride) + static_cast<size_t>(left) * 4);
    }
  }
  const std::string sheet = e2e::PictureDir() + "/screens.png";
  EXPECT_NE(RtPNGImageWrite(page, sheet.c_str()), nullptr);
  RwImageDestroy(page);
  std::printf("contact sheet of %zu pictures written to %s\n", thumbs.size(), sheet.c_str());
}

}  // namespace
