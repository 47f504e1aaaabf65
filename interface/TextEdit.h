#pragma once
// TQ_UI::TextEdit: a block of text wrapped into lines inside the control's
// rectangle. While it has the window's focus and is enabled the player edits
// it: typed characters go in at the cursor, Backspace and Delete remove,
// Home, End, Left and Right move the cursor, and a blinking "|" marks it.
// Disabled it serves as a multi-line label; screens scroll it by its first
// shown line. A field whose rectangle shows one line (a name, an address, a
// chat entry) does not wrap: its text stays on that line and slides sideways
// so that the cursor, the end being typed, stays in view. It draws with a
// shared texture font at its own scale and colour. It owns its text, the
// wrapped lines and a counted reference to the font.
#include <cstdint>
#include <vector>

#include "interface/Font2.h"
#include "interface/Gadget.h"

namespace TQ_UI {

class TextEdit : public Gadget {
 public:
  static constexpr int32_t kImageNormal = 0;
  static constexpr int32_t kImageFocused = 1;
  static constexpr int32_t kImageDisabled = 2;
  // DirectInput codes of the editing keys.
  static constexpr int32_t kKeyHome = 0xC7;
  static constexpr int32_t kKeyEnd = 0xCF;
  static constexpr int32_t kKeyLeft = 0xCB;
  static constexpr int32_t kKeyRight = 0xCD;
  static constexpr int32_t kKeyDelete = 0xD3;
  static constexpr char16_t kBackspace = 8;
  // Lines are this many font sizes apart.
  static constexpr float kLineSpacing = 1.75f;

  TextEdit();
  ~TextEdit() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  void Focus() override;
  void Blur() override;
  void Draw() override;
  void Update(float seconds) override;
  // The editing keys are read from TheInput's keyboard state; `typed` is the
  // frame's typed text.
  void OnText(const String& typed) override;
  virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void SetRect(const RECT& rect);

  void SetFont(TQ_Util::Font2* newFont);
  void SetFontScale(float scale);
  void SetMaxLength(int32_t n);
  void SetAlignment(int32_t n);
  void SetTextColour(int32_t r, int32_t g, int32_t b, int32_t a);
  void SetAllowedChars(const String& chars);
  void SetText(const String& newText, bool cursorToEnd);
  const String& GetText() const { return text; }
  int32_t GetLineCount() const { return static_cast<int32_t>(lines.size()); }
  // The lines the rectangle shows at the font's scaled height: none without
  // a font or when not even one scaled line fits, else at least one.
  int32_t GetVisibleLineCount() const { return visibleLines; }
  int32_t GetFirstLine() const { return firstLine; }
  // The scroll position; a negative value counts as 0, and drawing stops at
  // the last line whatever the value.
  void SetFirstLine(int32_t n);
  // The rectangle shows one line: the text is not wrapped but slides.
  bool IsOneLine() const { return visibleLines == 1; }
  // What a one-line field shows of its text: the characters from
  // `firstColumn` up to `columnEnd`.
  String ShownText() const;

  TQ_Util::Font2* GetFont() const { return static_cast<TQ_Util::Font2*>(font.Get()); }

  String text;
  std::vector<String> lines;
  std::vector<int32_t> lineEnds;
  int32_t alignment = 0;
  int32_t maxLength = 0;
  int32_t cursor = 0;
  int32_t cursorColumn = 0;
  int32_t cursorLine = 0;
  ObjectRef font;
  float fontScale = 1.0f;
  float blinkTime = 0.0f;
  uint8_t cursorShown = 0;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  float blinkPeriod = 0.5f;
  int32_t visibleLines = 0;
  int32_t firstLine = 0;
  // A one-line field's sideways scroll: the first character shown, and the
  // end of the characters that fit after it.
  int32_t firstColumn = 0;
  int32_t columnEnd = 0;
  int32_t red = 255;
  int32_t green = 255;
  int32_t blue = 255;
  int32_t alpha = 255;
  String allowedChars;

 private:
  void ComputeVisibleLines();
  // The edit steps: wrap, cursor line and column, scroll, cursor position.
  void Wrap();
  void LocateCursor();
  void Scroll();
  void ScrollAcross();
  void PlaceCursor();
  // The cursor's x at `column` of `line` as drawn by the alignment.
  int32_t CursorXIn(const TQ_Util::Font2& f, const String& line, int32_t column) const;
  bool CursorLineShown() const;
  // The width at the field's scale of the text's characters from..to.
  int32_t ScaledWidth(int32_t from, int32_t to) const;
  int32_t Length() const { return static_cast<int32_t>(text.GetLength()); }
};

}  // namespace TQ_UI
