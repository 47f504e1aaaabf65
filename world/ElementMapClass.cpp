#include "world/ElementMapClass.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/TextTable.h"
#include "platform/kit/Random.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "world/WorldFileStream.h"

namespace {

constexpr int32_t kCellBytes = 4;
constexpr uint8_t kUnsetType = 128;

void SayElementMap(const char* format, int32_t a, int32_t b) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b);
  OutputDebugStringA(text);
}

// The next field of a type-file line: leading blanks and carriage returns
// skipped; a double quote starts or ends a quoted stretch, in which tabs
// belong to the field (the quotes are dropped); a tab outside quotes, a
// carriage return or the line's end ends it. Tabs part fields, so an empty
// field between two tabs stays a field of its own.
std::string NextField(const char*& p) {
  while (*p == ' ' || *p == '\r') ++p;
  std::string field;
  bool quoted = false;
  while (*p && *p != '\n') {
    if (*p == '"') {
      quoted = !quoted;
    } else if ((*p == '\t' && !quoted) || *p == '\r') {
      break;
    } else {
      field.push_back(*p);
    }
    ++p;
  }
  if (*p == '\t' || *p == '\r') ++p;
  return field;
}

}  // namespace

ElementType::ElementType() {
  for (int32_t& v : values) v = -1;
}

ElementMapClass::ElementMapClass() = default;
ElementMapClass::~ElementMapClass() = default;

WorldChunkResult ElementMapClass::ReadGrid(WorldFileStream* stream) {
  int32_t size[2];
  float originRead[3];
  if (!stream || !stream->ReadInt32(&size[0]) || !stream->ReadInt32(&size[1]) || !stream->ReadFloats(originRead, 3)) {
    OutputDebugStringA("ElementMapClass::ReadGrid() - The element grid chunk is cut short.\n");
    return WorldChunkResult::kRefused;
  }
  const int32_t w = size[0], d = size[1];
  // Both sizes below 2^31: their product fits in 64 bits.
  if (w < 0 || d < 0 || static_cast<int64_t>(w) * d > stream->Remaining() / kCellBytes) {
    SayElementMap("ElementMapClass::ReadGrid() - Refused an element grid of %d x %d cells: more than the file holds.\n", w, d);
    return WorldChunkResult::kRefused;
  }
  if (w > 0 && d > 0 && w != d) {
    SayElementMap("ElementMapClass::ReadGrid() - Refused an element grid of %d x %d cells: it is not square.\n", w, d);
    return WorldChunkResult::kRefused;
  }
  Init(w, d, originRead[0], originRead[1], originRead[2]);
  for (int32_t row = 0; row < depth; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      if (!stream->Read(GetCell(column, row), kCellBytes)) {
        OutputDebugStringA("ElementMapClass::ReadGrid() - The element grid's cells are cut short.\n");
        Clear();
        return WorldChunkResult::kRefused;
      }
    }
  }
  return WorldChunkResult::kRead;
}

bool ElementMapClass::Init(int32_t newWidth, int32_t newDepth, float originX, float originY, float originZ) {
  cells_.reset();
  width = newWidth;
  depth = newDepth;
  const int64_t count = width > 0 && depth > 0 ? static_cast<int64_t>(width) * depth : 0;
  if (count > 0) {
    cells_ = std::make_unique<ElementCell[]>(static_cast<size_t>(count));
    // Making a cell draws a number into its type byte: the kit's random
    // sequence moves on by one per cell, as both machines of a game expect.
    for (int64_t i = 0; i < count; ++i) cells_[static_cast<size_t>(i)].type = static_cast<uint8_t>(RpRandom());
  }
  origin[0] = originX;
  origin[1] = originY;
  origin[2] = originZ;
  for (int64_t i = 0; i < count; ++i) cells_[static_cast<size_t>(i)].type = kUnsetType;
  LoadTypes(kTypeFile);
  return true;
}

void ElementMapClass::Clear() {
  cells_.reset();
  width = depth = 0;
  origin[0] = origin[1] = origin[2] = 0.0f;
}

ElementCell* ElementMapClass::GetCell(int32_t column, int32_t row) {
  if (column < 0 || row < 0 || column >= width || row >= depth || !cells_) return nullptr;
  return &cells_[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
}

bool ElementMapClass::LoadTypes(const char* fileName) {
  FILE* file = platform::OpenGameFile(fileName, "rb");
  if (!file) return false;
  char line[kLineSize];
  bool started = false;
  int32_t count = 0;
  while (count < kTypeCount && ReadTableLine(line, kLineSize, file) > 0) {
    if (!started) {
      started = line[0] == '&';
      continue;
    }
    if (line[0] == '#') break;
    if (line[0] == '\n' || line[0] == '\r' || line[0] == '\0') continue;
    ElementType& t = types_[count++];
    const char* p = line;
    std::snprintf(t.name, sizeof t.name, "%s", NextField(p).c_str());
    for (int32_t& v : t.values) v = ParseTableInt(NextField(p).c_str());
    OutputDebugStringA((std::string(t.name) + "\n").c_str());
  }
  std::fclose(file);
  return false;
}
