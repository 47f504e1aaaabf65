/*
 * Edits and shows a text field, wrapped over several lines or slid sideways on one. A change of
 * text in SetText or OnText runs Wrap, LocateCursor, Scroll and PlaceCursor in that order, since
 * each reads what the ones before left: line ends, cursor line, first visible line. Draw then
 * paints from these stored results without measuring anew. A new rectangle, font or scale
 * refreshes only the visible line count, so these belong before SetText.
 */
#include "interface/TextEdit.h"

#include <algorithm>

#include "interface/InputClass.h"

namespace TQ_UI {

namespace {

// The editing keys come from the frame's keyboard records; none without them.
bool KeyPressed(int32_t key) {
  if (!TheInput || !TheInput->GetKeyboardState()) return false;
  return TheInput->GetKeyboardState()->WasPressed(key);
}

int32_t TextWidth(const TQ_Util::Font2& font, const String& text) {
  int32_t width = 0;
  int32_t height = 0;
  font.MeasureText(text, width, height);
  return width;
}

}  // namespace

TextEdit::TextEdit() {
  SetImageCount(3);
  imageIndex = kImageNormal;
}

TextEdit::~TextEdit() = default;

const ClassInfo* TextEdit::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* TextEdit::StaticClassInfo() {
  static const ClassInfo info(Gadget::StaticClassInfo(), "TextEdit");
  return &info;
}

void TextEdit::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SetRect(RECT{left, top, right, bottom});
}

void TextEdit::SetRect(const RECT& r) {
  Gadget::SetRect(r);
  ComputeVisibleLines();
}

void TextEdit::SetFont(TQ_Util::Font2* newFont) {
  font.AssignPointer(newFont);
  ComputeVisibleLines();
}

void TextEdit::SetFontScale(float scale) {
  // Written this way round so that a NaN is refused too.
  if (!(scale > 0.0f)) return;
  fontScale = scale;
  ComputeVisibleLines();
}

void TextEdit::SetMaxLength(int32_t n) {
  if (n < 0) return;
  // Only typing is held to this limit; SetText may exceed it, and text already present is not cut.
  maxLength = n;
}

void TextEdit::SetAlignment(int32_t n) {
  if (n != 0 && n != 1) return;
  alignment = n;
}

void TextEdit::SetTextColour(int32_t r, int32_t g, int32_t b, int32_t a) {
  // Draw packs these into eight bits each, so a value above 255 would spill into the neighbouring
  // channel.
  red = std::clamp(r, 0, 255);
  green = std::clamp(g, 0, 255);
  blue = std::clamp(b, 0, 255);
  alpha = std::clamp(a, 0, 255);
}

void TextEdit::SetAllowedChars(const String& chars) { allowedChars = chars; }

void TextEdit::SetText(const String& newText, bool cursorToEnd) {
  text = newText;
  // A cursor still inside the new text stays where it was unless the end is asked for.
  if (cursorToEnd || cursor > Length()) cursor = Length();
  Wrap();
  LocateCursor();
  Scroll();
  PlaceCursor();
}

// The upper bound is left to Scroll, which knows the number of lines and also pulls the cursor's
// line into view.
void TextEdit::SetFirstLine(int32_t n) { firstLine = std::max(n, 0); }

void TextEdit::ComputeVisibleLines() {
  visibleLines = 0;
  const TQ_Util::Font2* f = GetFont();
  if (!f || !(fontScale > 0.0f)) return;
  const int32_t size = f->size();
  const int32_t whole = rect.bottom - rect.top + 1;
  const int32_t line = static_cast<int32_t>(static_cast<float>(size) * fontScale);
  // A scale so small that a line has no height shows nothing (and must not
  // divide by zero).
  if (line <= 0 || whole < line) return;
  // With a size of 20, a scale of 0.5 and a height of 15, the scaled line of 10 fits, but 15 - 20
  // is negative and n falls below 1.
  const int32_t n =
      static_cast<int32_t>(static_cast<float>(whole - size) / (static_cast<float>(line) * kLineSpacing) + 1.0f);
  // The unscaled point size taken from the height would leave a field lower
  // than the font's size without any line, though its scaled line fits: such
  // a field shows one.
  visibleLines = std::max(n, 1);
}

void TextEdit::Wrap() {
  lines.clear();
  lineEnds.clear();
  const TQ_Util::Font2* f = GetFont();
  if (!f) return;
  if (IsOneLine()) {
    // A second line would never be in view: the field slides its one line
    // instead (ScrollAcross).
    if (!text.IsEmpty()) {
      lines.push_back(text);
      lineEnds.push_back(Length());
    }
    return;
  }
  const int32_t width = rect.right - rect.left;
  String remainder = text;
  while (!remainder.IsEmpty()) {
    String line;
    String rest;
    f->SplitLine(remainder, fontScale, width, line, rest);
    // A field narrower than one character would never finish: every line
    // takes at least one character.
    if (rest.GetLength() >= remainder.GetLength()) {
      line = remainder.Substring(0, 1);
      rest = remainder.Substring(1, static_cast<int32_t>(remainder.GetLength()) - 1);
    }
    lines.push_back(line);
    // The end counts the spaces dropped at the cut: "hello world" split into "hello" and "world"
    // gives 11 - 5 = 6, though the line has 5 characters. The last end equals the text's length,
    // as nothing remains.
    lineEnds.push_back(Length() - static_cast<int32_t>(rest.GetLength()));
    remainder = rest;
  }
}

void TextEdit::LocateCursor() {
  cursorColumn = cursor;
  cursorLine = 0;
  const int32_t count = static_cast<int32_t>(lines.size());
  while (cursorLine < count && cursor > lineEnds[static_cast<size_t>(cursorLine)]) {
    cursorColumn = cursor - lineEnds[static_cast<size_t>(cursorLine)];
    ++cursorLine;
  }
}

void TextEdit::Scroll() {
  const int32_t count = static_cast<int32_t>(lines.size());
  const int32_t highest = count > visibleLines ? count - visibleLines : 0;
  if (firstLine > highest) firstLine = highest;
  if (cursorLine < firstLine) {
    firstLine = cursorLine;
  } else if (cursorLine - visibleLines + 1 > firstLine) {
    firstLine = cursorLine - visibleLines + 1;
  }
  ScrollAcross();
}

int32_t TextEdit::ScaledWidth(int32_t from, int32_t to) const {
  const TQ_Util::Font2* f = GetFont();
  if (!f || to <= from) return 0;
  return static_cast<int32_t>(static_cast<float>(TextWidth(*f, text.Substring(from, to - from))) * fontScale);
}

// Picks the span from firstColumn to columnEnd that a one-line field shows. With six characters of
// 10 pixels, a width of 35 and the cursor at the end, the start moves from 0 to 3 and the span is
// 3 to 6. After a Backspace five remain, the start goes back to 2, and three characters are shown
// again.
void TextEdit::ScrollAcross() {
  const int32_t length = Length();
  if (!IsOneLine() || !GetFont()) {
    firstColumn = 0;
    columnEnd = length;
    return;
  }
  const int32_t width = rect.right - rect.left;
  const int32_t at = std::clamp(cursor, 0, length);
  // The cursor in view: no further right than the field's edge (a character
  // wider than the whole field is still shown, as wrapping shows it) ...
  firstColumn = std::clamp(firstColumn, 0, at);
  while (firstColumn < at - 1 && ScaledWidth(firstColumn, at) > width) ++firstColumn;
  // ... and no room left unused: when the rest of the text fits, the start
  // comes back into view (a Backspace shows what scrolled off).
  while (firstColumn > 0 && ScaledWidth(firstColumn - 1, length) <= width) --firstColumn;
  columnEnd = std::min(firstColumn + 1, length);
  while (columnEnd < length && ScaledWidth(firstColumn, columnEnd + 1) <= width) ++columnEnd;
}

String TextEdit::ShownText() const {
  const int32_t from = std::clamp(firstColumn, 0, Length());
  const int32_t to = std::clamp(columnEnd, from, Length());
  return text.Substring(from, to - from);
}

bool TextEdit::CursorLineShown() const {
  const int32_t shownAt = cursorLine - firstLine;
  return shownAt >= 0 && shownAt < visibleLines;
}

void TextEdit::PlaceCursor() {
  const TQ_Util::Font2* f = GetFont();
  if (!f || !CursorLineShown()) return;
  cursorY = rect.top + static_cast<int32_t>(static_cast<float>(f->size()) * static_cast<float>(cursorLine - firstLine) *
                                            fontScale * kLineSpacing);
  if (IsOneLine()) {
    cursorX = CursorXIn(*f, ShownText(), std::clamp(cursor, 0, Length()) - firstColumn);
    return;
  }
  const bool haveLine = cursorLine >= 0 && cursorLine < static_cast<int32_t>(lines.size());
  const String empty;
  const String& line = haveLine ? lines[static_cast<size_t>(cursorLine)] : empty;
  // The spaces a line was cut at belong to no line: a cursor after them
  // stands at its line's end.
  if (alignment == 0 && cursorColumn > 0) cursorColumn = std::min(cursorColumn, static_cast<int32_t>(line.GetLength()));
  cursorX = CursorXIn(*f, line, cursorColumn);
}

int32_t TextEdit::CursorXIn(const TQ_Util::Font2& f, const String& line, int32_t column) const {
  const int32_t lineLength = static_cast<int32_t>(line.GetLength());
  if (alignment == 0) {
    if (column <= 0) return rect.left;
    return rect.left + static_cast<int32_t>(static_cast<float>(TextWidth(f, line.Substring(0, column))) * fontScale);
  }
  if (column >= lineLength) return rect.right;
  const int32_t from = std::max(column, 0);
  // Right-aligned text is anchored at its end, so the part after the cursor is measured: 40 pixels
  // at scale 0.5 put the cursor 20 left of the edge.
  return rect.right -
         static_cast<int32_t>(static_cast<float>(TextWidth(f, line.Substring(from, lineLength - from))) * fontScale);
}

void TextEdit::Focus() {
  if (!focused) {
    cursorShown = 1;
    LocateCursor();
    Scroll();
    PlaceCursor();
  }
  focused = 1;
}

void TextEdit::Blur() {
  if (focused) cursorShown = 0;
  focused = 0;
}

void TextEdit::OnText(const String& typed) {
  if (!focused || !enabled) return;
  // Keys act before the typed characters: Home and a letter in one frame insert the letter at the
  // start.
  if (KeyPressed(kKeyHome)) cursor = 0;
  if (KeyPressed(kKeyEnd)) cursor = Length();
  if (KeyPressed(kKeyLeft) && cursor > 0) --cursor;
  if (KeyPressed(kKeyRight) && cursor < Length()) ++cursor;
  if (KeyPressed(kKeyDelete) && cursor < Length()) text.Erase(static_cast<uint32_t>(cursor), 1);
  for (uint32_t i = 0; i < typed.GetLength(); ++i) {
    const char16_t c = typed[i];
    if (c == kBackspace) {
      if (cursor > 0) {
        text.Erase(static_cast<uint32_t>(cursor - 1), 1);
        --cursor;
      }
      continue;
    }
    if (c < 0x20) continue;
    // Skips rather than stops, so a later Backspace in the same input still works: at a limit of
    // 3, "abc" with x, Backspace and y typed at its end becomes "aby".
    if (Length() >= maxLength) continue;
    if (!allowedChars.IsEmpty() && allowedChars.View().find(c) == std::u16string_view::npos) continue;
    text.Insert(String(c), static_cast<uint32_t>(cursor));
    ++cursor;
  }
  Wrap();
  LocateCursor();
  Scroll();
  PlaceCursor();
}

void TextEdit::Update(float seconds) {
  if (!fixedImage) imageIndex = !enabled ? kImageDisabled : (focused ? kImageFocused : kImageNormal);
  blinkTime += seconds;
  if (blinkTime >= blinkPeriod) {
    cursorShown = cursorShown ? 0 : 1;
    // The remainder carries over, which keeps the rhythm at uneven frame times; a call flips the
    // cursor at most once.
    blinkTime -= blinkPeriod;
  }
}

void TextEdit::Draw() {
  Gadget::Draw();
  TQ_Util::Font2* f = GetFont();
  if (hidden || !f) return;
  const bool right = alignment == 1;
  const int32_t x = right ? rect.right : rect.left;
  const int32_t flags = right ? (TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear) : TQ_Util::Font2DrawLinear;
  float y = static_cast<float>(rect.top);
  // The colour is a field of the font, so it must be set before the DrawText calls below.
  f->colour = (static_cast<D3DCOLOR>(alpha) << 24) | (static_cast<D3DCOLOR>(red) << 16) |
              (static_cast<D3DCOLOR>(green) << 8) | static_cast<D3DCOLOR>(blue);
  if (!text.IsEmpty() && IsOneLine()) {
    f->DrawText(ShownText(), x, static_cast<int32_t>(y), fontScale, fontScale, flags);
  } else if (!text.IsEmpty()) {
    const int32_t count = static_cast<int32_t>(lines.size());
    for (int32_t i = firstLine, shown = 0; i < count && shown < visibleLines; ++i, ++shown) {
      f->DrawText(lines[static_cast<size_t>(i)], x, static_cast<int32_t>(y), fontScale, fontScale, flags);
      y = static_cast<float>(static_cast<int32_t>(y + static_cast<float>(f->size()) * fontScale * kLineSpacing));
    }
  }
  // Update blinks the flag without focus too, so focus is tested here.
  if (focused && cursorShown && CursorLineShown()) {
    f->DrawText(String("|"), cursorX, cursorY, fontScale, fontScale, flags);
  }
}

}  // namespace TQ_UI
