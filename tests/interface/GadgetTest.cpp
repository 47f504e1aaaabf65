// Interface controls: the hit rectangle, the press-and-release click, the
// state flags, the picture list and the button's picture choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "interface/Audio.h"
#include "interface/Button.h"
#include "interface/Gadget.h"
#include "interface/Radio.h"
#include "interface/Switch.h"
#include "interface/TextEdit.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/WaveBytes.h"
#include "platform/win32/Time.h"
#include "support/TempDir.h"

namespace {

using TQ_UI::Button;
using TQ_UI::Gadget;

// A control kept alive by a counted reference for the test.
template <typename T>
struct Held {
  Held() : ref(new T()) {}
  // The downcast holds because the constructor put a T into ref and nothing here replaces it.
  T* operator->() const { return static_cast<T*>(ref.Get()); }
  T* get() const { return static_cast<T*>(ref.Get()); }
  ObjectRef ref;
};

TEST(GadgetClassInfo, ControlsAreKindsOfGadget) {
  Held<Button> button;
  Held<TQ_UI::Radio> radio;
  Held<TQ_UI::Switch> toggle;
  Held<TQ_UI::TextEdit> field;
  for (TQ_Util::Object* o : std::vector<TQ_Util::Object*>{button.get(), radio.get(), toggle.get(), field.get()}) {
    EXPECT_TRUE(o->IsKindOf(Gadget::StaticClassInfo()));
  }
  EXPECT_EQ(button->GetClassInfo()->GetClassName(), String("Button"));
  EXPECT_EQ(radio->GetClassInfo()->GetClassName(), String("Radio"));
  EXPECT_EQ(toggle->GetClassInfo()->GetClassName(), String("Switch"));
  EXPECT_EQ(field->GetClassInfo()->GetClassName(), String("TextEdit"));
  EXPECT_EQ(Gadget::StaticClassInfo()->GetClassName(), String("Gadget"));
  // Sharing the base class does not make siblings kinds of each other.
  EXPECT_FALSE(button->IsKindOf(TQ_UI::Radio::StaticClassInfo()));
}

TEST(GadgetState, NewControlDefaults) {
  Held<Button> b;
  EXPECT_EQ(b->imageIndex, 0);
  EXPECT_EQ(b->enabled, 1);
  // With flags of 0 or 1, a zero sum means that all of them are off.
  EXPECT_EQ(b->hidden + b->muted + b->focused + b->hover + b->pressed + b->clicked + b->rightClicked, 0);
  EXPECT_EQ(b->GetImageCount(), 5);
  EXPECT_EQ(Held<TQ_UI::Switch>()->GetImageCount(), 4);
  EXPECT_EQ(Held<TQ_UI::TextEdit>()->GetImageCount(), 3);
}

struct HitCase {
  POINT point;
  bool inside;
};

// All four edges belong to the rectangle, unlike Win32's PtInRect, which leaves out right and
// bottom: 20 is inside and 21 is not.
TEST(GadgetHit, EdgesOfTheHitRectangleCountAsInside) {
  const HitCase cases[] = {
      {{10, 10}, true}, {{20, 20}, true}, {{15, 20}, true},  {{21, 15}, false},
      {{9, 15}, false}, {{15, 9}, false}, {{15, 21}, false}, {{20, 10}, true},
  };
  for (const HitCase& c : cases) {
    // A new control for each point, so hover cannot be left over from the previous case.
    Held<Gadget> g;
    g->SetBounds(10, 10, 20, 20);
    g->OnMouseMove(c.point);
    EXPECT_EQ(g->hover != 0, c.inside) << c.point.x << "," << c.point.y;
  }
}

TEST(GadgetHit, HitRectangleCanDifferFromThePictureRectangle) {
  Held<Gadget> g;
  g->SetBounds(0, 0, 100, 100);
  // Has to follow SetBounds, which sets the hit area as well, as the edge test relies on.
  g->SetHitRect(RECT{40, 40, 60, 60});
  g->OnMouseMove(POINT{10, 10});
  EXPECT_FALSE(g->hover);
  g->OnMouseMove(POINT{50, 50});
  EXPECT_TRUE(g->hover);
  EXPECT_EQ(g->rect.right, 100);
}

// One mouse event of a click sequence.
enum class Ev { In, Out, Down, Up, Disable, Enable };

struct ClickCase {
  // Events are played in order on a fresh control; both flags are read once, after the last event.
  const char* name;
  std::vector<Ev> events;
  bool clicked;
  bool pressedAfter;
};

// A press counts only if it begins inside, and it survives the mouse leaving. The release always
// ends it but clicks only if the mouse is inside then: In, Down, Out, Up gives nothing, In, Down,
// Out, In, Up gives a click.
TEST(GadgetClick, PressAndReleaseInsideIsAClick) {
  const ClickCase cases[] = {
      {"press and release inside", {Ev::In, Ev::Down, Ev::Up}, true, false},
      {"release outside cancels", {Ev::In, Ev::Down, Ev::Out, Ev::Up}, false, false},
      {"out and back in still clicks", {Ev::In, Ev::Down, Ev::Out, Ev::In, Ev::Up}, true, false},
      {"press outside then move in", {Ev::Out, Ev::Down, Ev::In, Ev::Up}, false, false},
      {"held, not released", {Ev::In, Ev::Down}, false, true},
      {"disable while pressed", {Ev::In, Ev::Down, Ev::Disable, Ev::Enable, Ev::In, Ev::Up}, false, false},
      {"disabled ignores the mouse", {Ev::Disable, Ev::In, Ev::Down, Ev::Up}, false, false},
  };
  for (const ClickCase& c : cases) {
    Held<Gadget> g;
    g->SetBounds(0, 0, 10, 10);
    for (Ev e : c.events) {
      switch (e) {
        case Ev::In:
          g->OnMouseMove(POINT{5, 5});
          break;
        case Ev::Out:
          g->OnMouseMove(POINT{50, 50});
          break;
        case Ev::Down:
          g->OnLeftDown();
          break;
        case Ev::Up:
          g->OnLeftUp();
          break;
        case Ev::Disable:
          // Disabling drops the press as well as the hover. After Enable and In the control is
          // hovered again, but Up finds no press to finish.
          g->Disable();
          break;
        case Ev::Enable:
          g->Enable();
          break;
      }
    }
    EXPECT_EQ(g->clicked != 0, c.clicked) << c.name;
    EXPECT_EQ(g->pressed != 0, c.pressedAfter) << c.name;
  }
}

TEST(GadgetClick, RightClickAndClearClicks) {
  Held<Gadget> g;
  g->SetBounds(0, 0, 10, 10);
  // Without hover the presses below would not register.
  g->OnMouseMove(POINT{1, 1});
  g->OnRightDown();
  EXPECT_TRUE(g->rightPressed);
  g->OnRightUp();
  EXPECT_TRUE(g->rightClicked);
  EXPECT_FALSE(g->clicked);
  g->OnLeftDown();
  g->OnLeftUp();
  EXPECT_TRUE(g->clicked);
  // Click flags stay set until cleared here, so whoever reads them must clear them or see the same
  // click again. Hover is left alone.
  g->ClearClicks();
  EXPECT_FALSE(g->clicked);
  EXPECT_FALSE(g->rightClicked);
  EXPECT_TRUE(g->hover);
}

TEST(GadgetClick, DisabledMouseMoveKeepsHoverAsIs) {
  Held<Gadget> g;
  g->SetBounds(0, 0, 10, 10);
  g->OnMouseMove(POINT{1, 1});
  g->Disable();
  EXPECT_FALSE(g->hover);  // cleared by Disable
  g->OnMouseMove(POINT{2, 2});
  EXPECT_FALSE(g->hover);
  // Enabling does not bring the hover back by itself; it takes the next mouse move.
  g->Enable();
  g->OnMouseMove(POINT{2, 2});
  EXPECT_TRUE(g->hover);
}

// What the state flags change: a hidden control draws nothing and a muted
// one plays none of its three sounds; shown and unmuted again, both come
// back. (Moving the focus flag is the window's: its focus tests check it.)
class GadgetFlags : public ::testing::Test {
 protected:
  // The null backend has to be in place before open_audio, and the sound files are written before
  // anything plays them. The relative names work because cd_ has already moved into the temporary
  // directory.
  void SetUp() override {
    backend_ = audio::UseNullAudioBackend();
    ASSERT_NE(backend_, nullptr);
    platform::SetTestClock([] { return uint64_t{100000} * 1000; });
    dir_.Write("a.bmp", texture_test::SolidBmp(8, 8, 0x808080));
    dir_.Write("Data/Music/music0.wav", audio_test::AsString(audio_test::Wave(50)));
    for (const char* name : {"hover", "click", "right"}) {
      dir_.Write(std::string("Data/Effects/") + name + ".wav", audio_test::AsString(audio_test::Wave(50)));
    }
    ASSERT_EQ(open_audio(nullptr, 24, "Data\\Music", "Data\\Effects", nullptr, 0), 1);
  }
  // Undoes SetUp in reverse: audio is closed while the backend and the fixed clock are still
  // there.
  void TearDown() override {
    close_audio();
    platform::ResetTestClock();
    audio::SetBackend(nullptr);
  }

  // The files of the sounds started since the last call.
  std::vector<std::string> NewSounds() {
    std::vector<std::string> files;
    // seen_ remembers how far the growing voice list has been read, so each call returns just the
    // newer entries.
    for (; seen_ < backend_->voices().size(); ++seen_) files.push_back(backend_->voices()[seen_].source);
    return files;
  }
  // The mouse comes over the control, clicks and right-clicks it, and leaves.
  static void Use(Gadget& g) {
    g.OnMouseMove(POINT{5, 5});
    g.OnLeftDown();
    g.OnLeftUp();
    g.OnRightDown();
    g.OnRightUp();
    g.ClearClicks();
    // Leaving matters: the hover sound belongs to entering, so the next Use would lack it if the
    // mouse had stayed inside.
    g.OnMouseMove(POINT{50, 50});
  }
  size_t Draws() { return scope_.recorder().Draws().size(); }

  testing_support::TempDir dir_;
  // Built from dir_, so it must be declared after it; it is also destroyed first, before the
  // directory goes away.
  testing_support::ScopedCurrentDir cd_{dir_.path()};
  texture_test::RecordingScope scope_;
  audio::NullAudioBackend* backend_ = nullptr;
  size_t seen_ = 0;
};

TEST_F(GadgetFlags, HideShowMuteFocus) {
  Held<Gadget> g;
  g->SetBounds(0, 0, 10, 10);
  g->SetImage(0, String("a.bmp"), 0);
  g->SetHoverSound("hover.wav");
  g->SetClickSound("click.wav");
  g->SetRightClickSound("right.wav");
  // The expected order is that of Use: enter, left click, right click. The names carry the effects
  // directory given to open_audio.
  const std::vector<std::string> all = {"Data\\Effects\\hover.wav", "Data\\Effects\\click.wav",
                                        "Data\\Effects\\right.wav"};

  Use(*g.get());
  EXPECT_EQ(NewSounds(), all);
  g->Mute();
  Use(*g.get());
  EXPECT_TRUE(NewSounds().empty());
  g->Unmute();
  Use(*g.get());
  EXPECT_EQ(NewSounds(), all);

  g->Draw();
  // The recorder's count only grows, so "nothing drawn" shows as an unchanged number.
  const size_t shown = Draws();
  ASSERT_GT(shown, 0u);
  g->Hide();
  g->Draw();
  EXPECT_EQ(Draws(), shown);
  g->Show();
  g->Draw();
  EXPECT_GT(Draws(), shown);
}

class GadgetPictures : public ::testing::Test {
 protected:
  texture_test::RecordingScope scope_;
  screen_test::PictureDir dir_;
};

TEST_F(GadgetPictures, SetImageGrowsAndSetImageCountReleases) {
  Held<Gadget> g;
  g->SetBounds(10, 20, 30, 40);
  // Setting slot 3 in an empty list grows it to 4 and leaves the skipped slots null.
  g->SetImage(3, String(dir_.Picture("a.bmp").c_str()), 0);
  ASSERT_EQ(g->GetImageCount(), 4);
  EXPECT_EQ(g->GetImage(0), nullptr);
  TQ_Util::Bitmap* picture = g->GetImage(3);
  ASSERT_NE(picture, nullptr);
  // The picture takes on the control's rectangle as it is loaded; the next test covers moving it
  // afterwards.
  EXPECT_EQ(picture->positionRect.left, 10);
  EXPECT_EQ(picture->positionRect.bottom, 40);
  // Keeps the picture alive past the shrink, so its count can still be read: 2 with the list, 1
  // after the list lets go.
  ObjectRef keep(picture);
  EXPECT_EQ(picture->GetReferenceCount(), 2);
  g->SetImageCount(2);
  EXPECT_EQ(picture->GetReferenceCount(), 1);
  EXPECT_EQ(g->GetImage(3), nullptr);
  EXPECT_EQ(g->GetImage(-1), nullptr);
}

TEST_F(GadgetPictures, SetRectMovesEveryPictureAndEmptyNameReleases) {
  Held<Gadget> g;
  g->SetImage(0, String(dir_.Picture("a.bmp").c_str()), 0);
  g->SetImage(1, String(dir_.Picture("b.bmp").c_str()), 0);
  // The bounds change after both pictures are loaded, so each one has to be moved along.
  g->SetBounds(5, 6, 7, 8);
  for (int32_t slot : {0, 1}) {
    ASSERT_NE(g->GetImage(slot), nullptr);
    EXPECT_EQ(g->GetImage(slot)->positionRect.left, 5);
    EXPECT_EQ(g->GetImage(slot)->positionRect.bottom, 8);
  }
  g->SetImage(1, String(), 0);
  EXPECT_EQ(g->GetImage(1), nullptr);
  // Emptying a slot does not shorten the list.
  EXPECT_EQ(g->GetImageCount(), 2);
}

TEST_F(GadgetPictures, DrawShowsTheChosenPictureUnlessHidden) {
  Held<Gadget> g;
  g->SetBounds(0, 0, 8, 8);
  g->SetImage(0, String(dir_.Picture("a.bmp").c_str()), 0);
  g->Draw();
  const size_t drawn = scope_.recorder().Draws().size();
  EXPECT_GT(drawn, 0u);
  g->Hide();
  g->Draw();
  EXPECT_EQ(scope_.recorder().Draws().size(), drawn);
  g->Show();
  g->imageIndex = 4;  // beyond the count: nothing
  g->Draw();
  EXPECT_EQ(scope_.recorder().Draws().size(), drawn);
}

// The flags go straight into the control, bypassing the mouse handlers, so combinations can be
// tried without an event sequence.
struct ButtonCase {
  const char* name;
  bool enabled, hover, pressed, withHoverPictures;
  int32_t picture;
};

// Disabled goes before everything else, then pressed, then hover. A press shows picture 1 only
// with the mouse over the button; moved out, it falls back to 0. The hover pictures are optional:
// without slot 2 the choice is 0, and without slot 4 it is 3.
TEST_F(GadgetPictures, ButtonChoosesItsPicture) {
  const ButtonCase cases[] = {
      {"rest", true, false, false, true, 0},
      {"hover", true, true, false, true, 2},
      {"hover without picture 2", true, true, false, false, 0},
      {"pressed", true, true, true, true, 1},
      {"pressed, mouse moved out", true, false, true, true, 0},
      {"disabled", false, false, false, true, 3},
      {"disabled with hover", false, true, false, true, 4},
      {"disabled with hover, no picture 4", false, true, false, false, 3},
  };
  const String hoverPicture(dir_.Picture("hover.bmp").c_str());
  for (const ButtonCase& c : cases) {
    Held<Button> b;
    // Only the two hover slots are ever filled. Pictures 0, 1 and 3 are chosen whether or not
    // anything is loaded there.
    if (c.withHoverPictures) {
      b->SetImage(Button::kImageHover, hoverPicture, 0);
      b->SetImage(Button::kImageDisabledHover, hoverPicture, 0);
    }
    b->enabled = c.enabled;
    b->hover = c.hover;
    b->pressed = c.pressed;
    b->Update(0.0f);
    EXPECT_EQ(b->imageIndex, c.picture) << c.name;
  }
}

TEST(ButtonUpdate, FixedImageKeepsTheScreensChoice) {
  Held<Button> b;
  b->imageIndex = 3;
  // With this set, Update leaves imageIndex alone; hover and pressed together would otherwise
  // choose picture 1.
  b->fixedImage = 1;
  b->hover = 1;
  b->pressed = 1;
  b->Update(0.0f);
  EXPECT_EQ(b->imageIndex, 3);
}

}  // namespace
