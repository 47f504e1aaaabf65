// The text field: editing keys and typed characters, the length limit and
// the allowed characters, wrapping through the font, the cursor's line,
// column and position, scrolling (a one-line field's sideways) and the blink.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "interface/TextEdit.h"

namespace {

using TQ_UI::TextEdit;

class TextEditTest : public ::testing::Test {
 protected:
  TextEditTest() : ref_(new TextEdit()) {
    font_.AssignPointer(TQ_Util::Font2::Get("Tahoma", 20, 0));
    field()->SetFont(font());
    field()->SetRect(100, 50, 900, 700);
    field()->SetMaxLength(100);
  }
  TextEdit* field() { return static_cast<TextEdit*>(ref_.Get()); }
  TQ_Util::Font2* font() { return static_cast<TQ_Util::Font2*>(font_.Get()); }
  int32_t Width(const char* text) {
    int32_t w = 0;
    int32_t h = 0;
    font()->MeasureText(String(text), w, h);
    return w;
  }
  int32_t Width(const std::string& text) { return Width(text.c_str()); }
  std::string Shown() { return field()->ShownText().GetNarrow() + std::string(); }
  // The vertices of everything drawn since the last call.
  std::vector<uint8_t> Drawn() { return texture_test::TakeDrawnVertices(scope_.recorder()); }
  // One frame of typing into the field.
  void Type(const std::vector<int32_t>& keys, const std::u16string& typed) {
    rig_.KeyFrame(keys, typed);
    field()->OnText(rig_.Keyboard().GetTypedText());
  }

  texture_test::RecordingScope scope_;
  screen_test::InputRig rig_;
  ObjectRef font_;
  ObjectRef ref_;
};

struct EditCase {
  const char* name;
  const char* start;
  std::vector<int32_t> keys;
  std::u16string typed;
  const char* text;
  int32_t cursor;
};

TEST_F(TextEditTest, KeysAndCharactersEditAtTheCursor) {
  const EditCase cases[] = {
      {"type at the end", "abcd", {}, u"ef", "abcdef", 6},
      {"Home then type", "abcd", {TextEdit::kKeyHome}, u"X", "Xabcd", 1},
      {"End after Home", "abcd", {TextEdit::kKeyHome, TextEdit::kKeyEnd}, u"", "abcd", 4},
      {"Left then Backspace", "abcd", {TextEdit::kKeyLeft}, u"\b", "abd", 2},
      {"Home then Delete", "abcd", {TextEdit::kKeyHome, TextEdit::kKeyDelete}, u"", "bcd", 0},
      {"Delete at the end does nothing", "abcd", {TextEdit::kKeyDelete}, u"", "abcd", 4},
      {"Backspace at 0 does nothing", "abcd", {TextEdit::kKeyHome}, u"\b", "abcd", 0},
      {"Right at the end stays", "abcd", {TextEdit::kKeyRight}, u"", "abcd", 4},
      {"Left at 0 stays", "", {TextEdit::kKeyLeft}, u"", "", 0},
      {"Home, Right, type", "abcd", {TextEdit::kKeyHome, TextEdit::kKeyRight}, u"-", "a-bcd", 2},
      {"control characters are dropped", "ab", {}, u"\x01\t\rc", "abc", 3},
      {"several backspaces", "abcd", {}, u"\b\b\bz", "az", 2},
  };
  for (const EditCase& c : cases) {
    field()->SetText(String(c.start), true);
    field()->Focus();
    Type(c.keys, c.typed);
    EXPECT_EQ(field()->GetText(), String(c.text)) << c.name;
    EXPECT_EQ(field()->cursor, c.cursor) << c.name;
    field()->Blur();
  }
}

TEST_F(TextEditTest, MaxLengthZeroAcceptsNoTypingButStillEdits) {
  field()->SetMaxLength(0);
  field()->SetText("abc", true);
  field()->Focus();
  Type({TextEdit::kKeyLeft}, u"xy\b");
  EXPECT_EQ(field()->GetText(), String("ac"));
  EXPECT_EQ(field()->cursor, 1);
}

TEST_F(TextEditTest, TypingNeverGoesPastMaxLength) {
  field()->SetMaxLength(3);
  field()->SetText("", true);
  field()->Focus();
  Type({}, u"abcdef");
  EXPECT_EQ(field()->GetText(), String("abc"));
  Type({TextEdit::kKeyHome}, u"zz");
  EXPECT_EQ(field()->GetText(), String("abc"));
  EXPECT_EQ(field()->cursor, 0);
  EXPECT_EQ(field()->GetLineCount(), 1);
  field()->SetMaxLength(-1);  // ignored
  EXPECT_EQ(field()->maxLength, 3);
}

TEST_F(TextEditTest, OnlyAllowedCharactersCaseSensitive) {
  field()->SetAllowedChars("0123456789.");
  field()->Focus();
  Type({}, u"a1B2.\x00e9");
  EXPECT_EQ(field()->GetText(), String("12."));
  field()->SetText("", true);
  field()->SetAllowedChars("abc");
  Type({}, u"AaBbz");
  EXPECT_EQ(field()->GetText(), String("ab"));
}

TEST_F(TextEditTest, UnfocusedOrDisabledFieldIgnoresTyping) {
  field()->SetText("ab", true);
  Type({TextEdit::kKeyHome}, u"x");
  EXPECT_EQ(field()->GetText(), String("ab"));
  field()->Focus();
  field()->Disable();
  Type({TextEdit::kKeyHome}, u"x");
  EXPECT_EQ(field()->GetText(), String("ab"));
  EXPECT_EQ(field()->cursor, 2);
}

TEST_F(TextEditTest, SetTextMovesTheCursorOnlyWhenAskedOrPastTheEnd) {
  field()->SetText("abcdef", true);
  field()->Focus();
  Type({TextEdit::kKeyLeft, TextEdit::kKeyLeft}, u"");
  EXPECT_EQ(field()->cursor, 5);  // one Left a frame
  field()->SetText("abcdefgh", false);
  EXPECT_EQ(field()->cursor, 5);
  field()->SetText("ab", false);
  EXPECT_EQ(field()->cursor, 2);
}

TEST_F(TextEditTest, WrapsIntoLinesThatFitTheWidth) {
  const int32_t w = std::max(Width("hello"), Width("world"));
  ASSERT_LT(w, Width("hello world"));
  field()->SetRect(100, 50, 100 + w, 700);
  field()->SetText("hello world", true);
  ASSERT_EQ(field()->GetLineCount(), 2);
  EXPECT_EQ(field()->lines[0], String("hello"));
  EXPECT_EQ(field()->lines[1], String("world"));
  EXPECT_EQ(field()->lineEnds[0], 6);
  EXPECT_EQ(field()->lineEnds[1], 11);
  EXPECT_EQ(field()->cursorLine, 1);
  EXPECT_EQ(field()->cursorColumn, 5);
}

TEST_F(TextEditTest, CursorAtTheEndOfAFullLastLineStaysOnThatLine) {
  const int32_t w = Width("hello");
  field()->SetRect(100, 50, 100 + w, 700);
  field()->SetText("hello", true);
  ASSERT_EQ(field()->GetLineCount(), 1);
  EXPECT_EQ(field()->cursorLine, 0);
  EXPECT_EQ(field()->cursorColumn, 5);
  EXPECT_EQ(field()->cursorX, 100 + w);
}

TEST_F(TextEditTest, NarrowFieldStillEndsWrapping) {
  field()->SetRect(100, 50, 100, 700);
  field()->SetText("abc", true);
  EXPECT_EQ(field()->GetLineCount(), 3);
  EXPECT_EQ(field()->lineEnds.back(), 3);
}

TEST_F(TextEditTest, NoFontStoresTextWithoutLines) {
  ObjectRef ref(new TextEdit());
  auto* bare = static_cast<TextEdit*>(ref.Get());
  bare->SetRect(0, 0, 100, 100);
  bare->SetText("abc def", true);
  EXPECT_EQ(bare->GetText(), String("abc def"));
  EXPECT_EQ(bare->GetLineCount(), 0);
  EXPECT_EQ(bare->GetVisibleLineCount(), 0);
  bare->Focus();
  bare->Update(1.0f);
  bare->Draw();
}

TEST_F(TextEditTest, VisibleLinesFromHeightAndScale) {
  // (H - size) / (h * 1.75) + 1 with H = bottom - top + 1.
  field()->SetRect(0, 0, 500, 54);  // H 55: (55 - 20) / 35 + 1 = 2
  EXPECT_EQ(field()->GetVisibleLineCount(), 2);
  field()->SetRect(0, 0, 500, 53);  // H 54: 1.97 -> 1
  EXPECT_EQ(field()->GetVisibleLineCount(), 1);
  field()->SetRect(0, 0, 500, 18);  // H 19 < 20
  EXPECT_EQ(field()->GetVisibleLineCount(), 0);
  field()->SetRect(0, 0, 500, 100);
  field()->SetFontScale(0.5f);  // h 10: (101 - 20) / 17.5 + 1 = 5.6
  EXPECT_EQ(field()->GetVisibleLineCount(), 5);
  field()->SetFontScale(0.01f);  // no height at all: nothing fits, no division by zero
  EXPECT_EQ(field()->GetVisibleLineCount(), 0);
  field()->SetFontScale(0.0f);  // ignored
  EXPECT_FLOAT_EQ(field()->fontScale, 0.01f);
}

// A field lower than the font's point size whose scaled line still fits
// (the scenario selection's one-digit fields) shows that line: the formula
// alone gives it none, and its text would never be drawn.
TEST_F(TextEditTest, AFieldLowerThanTheFontSizeShowsOneLine) {
  struct Case {
    const char* name;
    int32_t bottom;  // top 0
    float scale;
    int32_t lines;
  };
  const Case cases[] = {
      {"H 16 at 0.6: h 12, (16 - 20) / 21 + 1 = 0.8", 15, 0.6f, 1},
      {"H 12 at 0.6: exactly one scaled line", 11, 0.6f, 1},
      {"H 11 at 0.6: lower than a scaled line", 10, 0.6f, 0},
      {"H 19 at 1.0: lower than a line", 18, 1.0f, 0},
      {"H 10 at 0.5: one line of 10", 9, 0.5f, 1},
  };
  for (const Case& c : cases) {
    field()->SetFontScale(c.scale);
    field()->SetRect(0, 0, 500, c.bottom);
    EXPECT_EQ(field()->GetVisibleLineCount(), c.lines) << c.name;
  }
  // The shown line is drawn.
  field()->SetFontScale(0.6f);
  field()->SetRect(0, 0, 500, 15);
  field()->SetText("7", true);
  field()->Draw();
  EXPECT_FALSE(scope_.recorder().Draws().empty());
}

TEST_F(TextEditTest, ScrollKeepsTheCursorLineShown) {
  const int32_t w = std::max({Width("aa"), Width("bb"), Width("cc"), Width("dd")});
  ASSERT_LT(w, Width("aa bb"));
  field()->SetRect(0, 0, w, 54);  // two lines shown
  field()->SetText("aa", true);
  EXPECT_EQ(field()->GetFirstLine(), 0);
  field()->SetText("aa bb cc dd", true);
  ASSERT_EQ(field()->GetLineCount(), 4);
  EXPECT_EQ(field()->GetFirstLine(), 2);
  EXPECT_EQ(field()->cursorLine, 3);
  EXPECT_EQ(field()->cursorY, static_cast<int32_t>(20 * 1 * 1.0f * 1.75f));
  field()->Focus();
  Type({TextEdit::kKeyHome}, u"");
  EXPECT_EQ(field()->GetFirstLine(), 0);
  EXPECT_EQ(field()->cursorY, 0);
  // Fewer lines than fit bring the first line back to 0.
  field()->SetFirstLine(3);
  field()->SetText("aa", true);
  EXPECT_EQ(field()->GetFirstLine(), 0);
  field()->SetFirstLine(-4);
  EXPECT_EQ(field()->GetFirstLine(), 0);
}

TEST_F(TextEditTest, CursorPositionLeftAndRightAligned) {
  field()->SetText("hello", true);
  field()->Focus();
  Type({TextEdit::kKeyHome, TextEdit::kKeyRight}, u"");
  Type({TextEdit::kKeyRight}, u"");
  ASSERT_EQ(field()->cursor, 2);
  EXPECT_EQ(field()->cursorX, 100 + Width("he"));
  EXPECT_EQ(field()->cursorY, 50);
  field()->SetAlignment(1);
  field()->SetAlignment(7);  // ignored
  EXPECT_EQ(field()->alignment, 1);
  field()->SetText("hello", false);
  EXPECT_EQ(field()->cursorX, 900 - Width("llo"));
  Type({TextEdit::kKeyEnd}, u"");
  EXPECT_EQ(field()->cursorX, 900);
}

// A field one line high (a name or an address entry) never wraps: a second
// line would hide the first. What is typed stays on the one line with the
// end being typed in view, drawn once on the field's line; Backspace brings
// the start back as soon as the rest fits, and Home shows the start.
TEST_F(TextEditTest, AOneLineFieldKeepsWhatIsTypedOnItsLineWithTheEndInView) {
  const std::string name = "Commandant";
  const int32_t w = Width("Comma");
  ASSERT_LT(w, Width(name));
  // The end (or the start) of a text that fits the field's width.
  auto tail = [&](const std::string& text) {
    size_t from = 0;
    while (Width(text.substr(from)) > w) ++from;
    return text.substr(from);
  };
  auto head = [&](const std::string& text) {
    size_t count = text.size();
    while (Width(text.substr(0, count)) > w) --count;
    return text.substr(0, count);
  };
  for (const int32_t alignment : {0, 1}) {
    SCOPED_TRACE(alignment == 0 ? "left-aligned" : "right-aligned");
    const int32_t left = 100;
    const int32_t right = 100 + w;
    // The cursor after `shown`, at the field's line.
    auto cursorAtEnd = [&](const std::string& shown) { return alignment == 0 ? left + Width(shown) : right; };
    field()->SetAlignment(alignment);
    field()->SetRect(left, 50, right, 75);
    ASSERT_EQ(field()->GetVisibleLineCount(), 1);
    field()->SetText("", true);
    field()->Focus();
    std::string typed;
    for (const char c : name) {
      typed += c;
      Type({}, std::u16string(1, static_cast<char16_t>(c)));
      SCOPED_TRACE(typed);
      EXPECT_EQ(field()->GetLineCount(), 1);
      EXPECT_EQ(Shown(), tail(typed));
      EXPECT_EQ(field()->cursorX, cursorAtEnd(tail(typed)));
      EXPECT_EQ(field()->cursorY, 50);
    }
    EXPECT_NE(tail(name), name);
    // Drawn: the part in view, once, on the field's line.
    field()->Blur();
    Drawn();
    field()->Draw();
    const std::vector<uint8_t> drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    font()->colour = 0xFFFFFFFF;
    const int32_t flags = alignment == 0 ? TQ_Util::Font2DrawLinear : TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear;
    font()->DrawText(String(tail(name).c_str()), alignment == 0 ? left : right, 50, 1.0f, 1.0f, flags);
    EXPECT_EQ(drawn, Drawn()) << "\"" << tail(name) << "\" on the field's one line";
    // Home: the start in view, the cursor at the line's start.
    field()->Focus();
    Type({TextEdit::kKeyHome}, u"");
    EXPECT_EQ(Shown(), head(name));
    EXPECT_EQ(field()->cursorX, alignment == 0 ? left : right - Width(head(name)));
    // End and Backspaces: once what is left fits, all of it is back.
    Type({TextEdit::kKeyEnd}, u"\b\b\b\b\b");
    EXPECT_EQ(field()->GetText(), String("Comma"));
    EXPECT_EQ(Shown(), "Comma");
    EXPECT_EQ(field()->cursorX, cursorAtEnd("Comma"));
    field()->Blur();
  }
}

TEST_F(TextEditTest, CursorBlinksEveryHalfSecondAndPictureFollowsState) {
  field()->Focus();
  EXPECT_TRUE(field()->cursorShown);
  field()->Update(0.25f);
  EXPECT_TRUE(field()->cursorShown);
  EXPECT_EQ(field()->imageIndex, TextEdit::kImageFocused);
  field()->Update(0.25f);
  EXPECT_FALSE(field()->cursorShown);
  field()->Update(0.5f);
  EXPECT_TRUE(field()->cursorShown);
  field()->Blur();
  EXPECT_FALSE(field()->cursorShown);
  field()->Update(0.0f);
  EXPECT_EQ(field()->imageIndex, TextEdit::kImageNormal);
  field()->Disable();
  field()->Update(0.0f);
  EXPECT_EQ(field()->imageIndex, TextEdit::kImageDisabled);
  field()->fixedImage = 1;
  field()->Enable();
  field()->Update(0.0f);
  EXPECT_EQ(field()->imageIndex, TextEdit::kImageDisabled);
}

TEST_F(TextEditTest, DrawSetsTheSharedFontColourAndDrawsLinesAndCursor) {
  field()->SetTextColour(255, 0, 128, 64);
  font()->colour = 0;
  field()->Draw();  // empty text: no lines, only the colour
  EXPECT_EQ(font()->colour, 0x40FF0080u);
  EXPECT_TRUE(scope_.recorder().Draws().empty());
  field()->SetText("one two", true);
  field()->Draw();
  const size_t withText = scope_.recorder().Draws().size();
  EXPECT_GT(withText, 0u);
  field()->Focus();
  field()->Draw();
  EXPECT_GT(scope_.recorder().Draws().size(), 2 * withText);
}

}  // namespace
