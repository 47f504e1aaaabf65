// The multiplayer screens' pictures: the set-up screen with the frames of
// its name field, host-or-join switch and address field; the switch's
// joining picture; the two lobbies with their chat area and chat entry.
// Flat colours of our own; the backgrounds are drawn at half size and
// stretched by the screens, their boxes given in screen coordinates.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demodata/BlockCanvas.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"

namespace demodata {

namespace {

struct Panel {
  int32_t left, top, right, bottom;  // screen coordinates
  Rgb fill;
};

constexpr Rgb kGround{150, 140, 104};
constexpr Rgb kTitleBar{86, 92, 60};
constexpr Rgb kEdge{30, 30, 30};
constexpr Rgb kCream{232, 226, 204};
constexpr Rgb kHost{48, 110, 60};
constexpr Rgb kJoin{44, 78, 160};
constexpr Rgb kNext{48, 140, 60};
constexpr Rgb kBack{176, 40, 32};

// A word on a half-size background, at screen coordinates.
struct Words {
  int32_t x, y;  // screen coordinates of the top left
  const char* text;
  int32_t scale;
  Rgb ink = kEdge;
};

// A half-size background: the ground, the title bar and the panels, each
// with a dark edge; the title, the words and the Back and Next buttons'
// labels over them.
bool WriteBackground(const InstallDir& dir, const std::string& relative, const char* title,
                     const std::vector<Panel>& panels, const std::vector<Words>& words) {
  Canvas page = Canvas::FromPixels(512, 384, [&panels](int32_t x, int32_t y) {
    const int32_t sx = x * 2;
    const int32_t sy = y * 2;
    for (const Panel& p : panels) {
      if (sx < p.left - 2 || sx >= p.right + 2 || sy < p.top - 2 || sy >= p.bottom + 2) continue;
      const bool inside = sx >= p.left && sx < p.right && sy >= p.top && sy < p.bottom;
      return inside ? p.fill : kEdge;
    }
    return sy < 80 ? kTitleBar : kGround;
  });
  page.CentredText(256, 10, title, 4, kCream);
  for (const Words& w : words) page.Text(w.x / 2, w.y / 2, w.text, w.scale, w.ink);
  for (const Panel& p : panels) {
    if (p.fill == kNext) page.CentredText((p.left + p.right) / 4, (p.top + p.bottom) / 4 - 5, "NEXT", 2, kCream);
    if (p.fill == kBack) page.CentredText((p.left + p.right) / 4, (p.top + p.bottom) / 4 - 5, "BACK", 2, kCream);
  }
  return page.Write(dir, relative);
}

// The text fields' boxes hold the whole line their fonts set there (a line
// of the large font is 41 pixels at scale 1, 31 at the lobby's 0.75),
// taller than the fields, with a little room before the fields' left
// edges, where the lines start: the name (414-648 from 245) and the
// address (390-650 from 513), their boxes ending at one right edge, the
// lobby's chat area (213-800 by 250-579, its lines cut at 588 pixels) and
// chat entry (213-800 from 595).
constexpr Panel kNameBox{410, 242, 652, 290, kCream};
constexpr Panel kAddressBox{388, 510, 652, 556, kCream};
constexpr Panel kChatAreaBox{210, 248, 804, 580, kCream};
constexpr int32_t kChatEntryBottom = 628;
constexpr Panel kChatEntryBox{210, 592, 804, kChatEntryBottom, kCream};

// The Next and Back places (the buttons' pictures show over them).
const Panel kNextPlace{669, 665, 751, 708, kNext};
const Panel kBackPlace{269, 665, 351, 708, kBack};

}  // namespace

bool WriteMultiplayerBitmaps(const InstallDir& dir) {
  bool ok = WriteBackground(dir, "menus/Multiplayer/Multiplayer_TAVO.bmp", "MULTIPLAYER",
                            {kNameBox, {418, 360, 552, 441, kHost}, kAddressBox, kNextPlace, kBackPlace},
                            {{414, 222, "YOUR NAME", 1},
                             {418, 336, "HOST OR JOIN: CLICK TO SWITCH", 1},
                             {452, 390, "HOST", 2, kCream},
                             {390, 490, "HOST ADDRESS: TYPE IT TO JOIN", 1}});
  // The switch's joining picture: the host's green turned to blue, with a
  // light bar across it.
  {
    Canvas join = Canvas::FromPixels(134, 81, [](int32_t x, int32_t y) {
      if (x < 2 || y < 2 || x >= 132 || y >= 79) return kEdge;
      return y >= 52 && y < 58 && x >= 20 && x < 114 ? kCream : kJoin;
    });
    join.CentredText(67, 20, "JOIN", 5, kCream);
    ok = join.Write(dir, "menus/Multiplayer/Join.bmp") && ok;
  }
  const std::vector<Panel> lobby = {kChatAreaBox, kChatEntryBox, kNextPlace, kBackPlace};
  const std::vector<Words> lobbyWords = {{213, 228, "PLAYERS AND MESSAGES", 1},
                                         {213, kChatEntryBottom + 6, "TYPE A MESSAGE, ENTER SENDS IT", 1}};
  ok = WriteBackground(dir, "menus/Multiplayer/Multiplayer_Host_TAVO.bmp", "HOST LOBBY", lobby, lobbyWords) && ok;
  ok = WriteBackground(dir, "menus/Multiplayer/Multiplayer_Join_TAVO.bmp", "CLIENT LOBBY",
                       {lobby[0], lobby[1], kBackPlace}, lobbyWords) &&
       ok;
  return ok;
}

}  // namespace demodata
