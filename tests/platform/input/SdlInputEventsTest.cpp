/*
 * Feeds hand-built SDL events to TranslateSdlEvent and checks the raw input event it fills in. A
 * false result means that the event carries nothing for the input devices.
 */
#include <gtest/gtest.h>

#include "platform/input/SdlInputEvents.h"

namespace {

using platform::input::internal::RawInputEvent;
using platform::input::internal::TranslateSdlEvent;

// Zeroes the whole event first, so the fields a test does not set are 0.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  return e;
}

TEST(SdlInputEvents, KeysByScancodeWithoutRepeat) {
  RawInputEvent raw;
  ASSERT_TRUE(TranslateSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), &raw));
  EXPECT_EQ(raw.kind, RawInputEvent::Kind::kKey);
  EXPECT_EQ(raw.key, 57);
  EXPECT_TRUE(raw.down);
  ASSERT_TRUE(TranslateSdlEvent(Key(SDL_KEYUP, SDL_SCANCODE_L), &raw));
  EXPECT_EQ(raw.key, 38);
  EXPECT_FALSE(raw.down);
  // A repeat is not a new press and is dropped, as is a key whose scancode has no key code.
  EXPECT_FALSE(TranslateSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1), &raw));
  EXPECT_FALSE(TranslateSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN), &raw));
}

TEST(SdlInputEvents, ButtonsAreNumberedLeftRightMiddleThenSideButtons) {
  const struct {
    Uint8 sdl;
    int32_t button;
  } cases[] = {
      {SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 3}, {SDL_BUTTON_X2, 4}};
  for (const auto& c : cases) {
    RawInputEvent raw;
    ASSERT_TRUE(TranslateSdlEvent(Button(SDL_MOUSEBUTTONDOWN, c.sdl), &raw));
    EXPECT_EQ(raw.kind, RawInputEvent::Kind::kMouseButton);
    EXPECT_EQ(raw.button, c.button);
    EXPECT_TRUE(raw.down);
  }
  RawInputEvent raw;
  // No button number exists for 9, so nothing is produced.
  EXPECT_FALSE(TranslateSdlEvent(Button(SDL_MOUSEBUTTONUP, 9), &raw));
}

TEST(SdlInputEvents, MotionWheelAndFocus) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = -7;
  motion.motion.yrel = 3;
  RawInputEvent raw;
  ASSERT_TRUE(TranslateSdlEvent(motion, &raw));
  EXPECT_EQ(raw.dx, -7);
  EXPECT_EQ(raw.dy, 3);
  // Motion without movement on either axis yields no event.
  motion.motion.xrel = motion.motion.yrel = 0;
  EXPECT_FALSE(TranslateSdlEvent(motion, &raw));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // 2 notches of 120 units make 240, and the flipped direction turns the sign: -240.
  wheel.wheel.preciseY = 2.0f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  ASSERT_TRUE(TranslateSdlEvent(wheel, &raw));
  EXPECT_EQ(raw.kind, RawInputEvent::Kind::kMouseWheel);
  EXPECT_EQ(raw.wheel, -240);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ASSERT_TRUE(TranslateSdlEvent(focus, &raw));
  EXPECT_EQ(raw.kind, RawInputEvent::Kind::kFocus);
  // For focus events `down` says whether the focus was gained; other window events are ignored.
  EXPECT_FALSE(raw.down);
  focus.window.event = SDL_WINDOWEVENT_MOVED;
  EXPECT_FALSE(TranslateSdlEvent(focus, &raw));
}

}  // namespace
