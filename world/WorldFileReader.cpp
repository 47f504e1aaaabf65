/*
 * Walks a world file from chunk to chunk and passes each body to the code that owns its content.
 * Parse reads type and size and dispatches; ReadBody calls the matching reader and turns its
 * WorldChunkResult into going on, skipping or refusing. What ties the methods together is the
 * stream position: each must leave it on the next chunk's type, or the following bytes are taken
 * for a header. A refusal stops the parse but does not undo what earlier chunks have already
 * built.
 */
#include "world/WorldFileReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "world/Buildings.h"
#include "world/DividerClass.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/LandSystemClass.h"
#include "world/LightSystemClass.h"
#include "world/ModelManager.h"
#include "world/SceneSettingsClass.h"
#include "world/TreeUpdaterRenderer.h"
#include "world/WaterAnimClass.h"
#include "world/WorldFileStream.h"

int32_t WorldFileVersion = -1;

namespace {

// Bytes of the headers' reserved block.
constexpr int32_t kHeaderReserved = 2048;
// The old header's flag value that leaves out its two extra values.
constexpr int32_t kOldHeaderShort = 1;
constexpr int32_t kOldHeaderExtra = 8;
// World objects stand this much lower than their record says.
constexpr float kWorldObjectDrop = 0.1f;
constexpr const char* kWorldObjectModelFolder = "models\\world_objects\\";

// Offsets in a placed-object record.
constexpr int32_t kHeadingAt = 80;
// The heading takes bytes 80 to 83, right after the name; bytes 84 to 104 are not used; the three
// position floats fill 105 to 116, the end of the 117-byte record.
constexpr int32_t kPositionAt = 105;

// Formats with a single %d may leave out b: surplus arguments are ignored. Longer text is cut to
// fit the buffer.
void SayWorldFile(const char* format, int32_t a, int32_t b = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  OutputDebugStringA(text);
}

}  // namespace

// There are two levels of failure. kRefused means the bytes cannot be relied on and the chunk must
// be given up; kRead with `usable` false means the record was consumed whole and only its name is
// unfit, so a caller may go on to the next one. On a refusal the record may be partly filled.
WorldChunkResult ReadPlacedObjectRecord(WorldFileStream* stream, PlacedObjectRecord* record, bool* usable) {
  uint8_t bytes[PlacedObjectRecord::kSize];
  if (usable) *usable = false;
  if (!stream || !stream->Read(bytes, sizeof bytes)) {
    OutputDebugStringA("WorldFileReader - A placed-object record is cut short.\n");
    return WorldChunkResult::kRefused;
  }
  // Checked before the copy, so that the strlen below and later users of FileName() stop inside
  // the 80 bytes.
  if (!std::memchr(bytes, 0, PlacedObjectRecord::kNameSize)) {
    OutputDebugStringA("WorldFileReader - Refused a placed-object name without its end in 80 bytes.\n");
    return WorldChunkResult::kRefused;
  }
  std::memcpy(record->name, bytes, PlacedObjectRecord::kNameSize);
  const float numbers[4] = {FloatAt(bytes, kHeadingAt), FloatAt(bytes, kPositionAt), FloatAt(bytes, kPositionAt + 4),
                            FloatAt(bytes, kPositionAt + 8)};
  for (float n : numbers) {
    if (!std::isfinite(n)) {
      OutputDebugStringA("WorldFileReader - Refused a placed object whose heading or position is not finite.\n");
      return WorldChunkResult::kRefused;
    }
  }
  record->heading = numbers[0];
  record->position = RwV3d{numbers[1], numbers[2], numbers[3]};
  // The length test must come first, since FileName() of a name shorter than the prefix would
  // point past its terminator. "models\a.dff" has 12 characters and yields "a.dff"; "models\"
  // alone has 7 and is not usable.
  if (usable) {
    // The name leads to a model file: it must not lead out of the model folders.
    *usable = std::strlen(record->name) > PlacedObjectRecord::kPrefixLength &&
              platform::IsSafeRelativeGamePath(record->FileName());
  }
  return WorldChunkResult::kRead;
}

// Both pointers are borrowed and must outlive the parse. With null scene settings the scene chunk
// is skipped, not refused.
WorldFileReader::WorldFileReader(WorldFileStream* stream, SceneSettingsClass* sceneSettings)
    : stream_(stream), sceneSettings_(sceneSettings) {}

// Only an end chunk gives true, and its size must be present although it is not used. Whatever
// follows it is left unread.
bool WorldFileReader::Parse() {
  if (!stream_ || !stream_->IsOpen()) return false;
  for (;;) {
    int32_t type = 0, size = 0;
    if (!stream_->ReadInt32(&type)) {
      OutputDebugStringA("WorldFileReader::Parse() - The file ends before its end chunk.\n");
      return false;
    }
    if (!stream_->ReadInt32(&size)) {
      SayWorldFile("WorldFileReader::Parse() - The header of a chunk of type %d is cut short.\n", type);
      return false;
    }
    bool ok = true;
    switch (type) {
      case kChunkHeader:
        ok = ReadHeader();
        break;
      case kChunkOldHeader:
        ok = ReadOldHeader();
        break;
      // Treated like the unknown types below, but without a message.
      case kChunkSkipped2:
      case kChunkSkipped4:
        ok = SkipChunk(type, size);
        break;
      case kChunkEnd:
        return true;
      case kChunkScene:
      case kChunkDivider:
      case kChunkElementGrid:
      case kChunkTrees:
      case kChunkBuildings:
      case kChunkLights:
      case kChunkLand:
      case kChunkWorldObjects:
        ok = ReadBody(type, size);
        break;
      default:
        SayWorldFile("Got Unknown chunk: Type %d, size %d\n", type, size);
        ok = SkipChunk(type, size);
        break;
    }
    if (!ok) return false;
  }
}

// The chunk's size is not consulted: the body is taken as 4 + 4 + 2048 bytes. WorldFileVersion is
// set only once all of it has been passed, so a header cut short leaves the old value.
bool WorldFileReader::ReadHeader() {
  int32_t version = 0, unused = 0;
  if (!stream_->ReadInt32(&version) || !stream_->ReadInt32(&unused) || !stream_->Skip(kHeaderReserved)) {
    OutputDebugStringA("WorldFileReader::Parse() - The header chunk is cut short.\n");
    return false;
  }
  SayWorldFile("Read Header from WLD file. Version %d found.\n", version);
  WorldFileVersion = version;
  return true;
}

// The length depends on the flag: 2056 bytes when it is 1, otherwise 2064. The version is only
// reported; WorldFileVersion keeps what it held.
bool WorldFileReader::ReadOldHeader() {
  int32_t version = 0, flag = 0;
  bool ok = stream_->ReadInt32(&version) && stream_->ReadInt32(&flag);
  if (ok && flag != kOldHeaderShort) ok = stream_->Skip(kOldHeaderExtra);
  if (!ok || !stream_->Skip(kHeaderReserved)) {
    OutputDebugStringA("WorldFileReader::Parse() - The old header chunk is cut short.\n");
    return false;
  }
  SayWorldFile("Read OLD Header from WLD file. Version %d found.\n", version);
  return true;
}

// The stream's Skip also refuses a negative size, so a chunk cannot send the parse backwards over
// bytes it has already read.
bool WorldFileReader::SkipChunk(int32_t type, int32_t size) {
  if (!stream_->Skip(size)) {
    SayWorldFile("WorldFileReader::Parse() - Refused a chunk of type %d whose size %d runs past the end of the file.\n", type,
        size);
    return false;
  }
  return true;
}

bool WorldFileReader::ReadBody(int32_t type, int32_t size) {
  // Kept because a reader may have consumed some bytes before it answers kSkipped; the skip has to
  // count from here.
  const int32_t bodyStart = stream_->Tell();
  // Starting from kSkipped means that a chunk whose owner does not exist, such as a null
  // EnvLib_LandSystem, is passed over by its size.
  WorldChunkResult result = WorldChunkResult::kSkipped;
  switch (type) {
    case kChunkScene:
      result = ReadScene();
      break;
    case kChunkDivider:
      result = ReadDivider();
      break;
    case kChunkElementGrid:
      if (EnvLib_ElementMap) result = EnvLib_ElementMap->ReadGrid(stream_);
      break;
    case kChunkTrees:
      result = ReadTreeChunk(stream_);
      break;
    case kChunkBuildings:
      result = ReadBuildingChunk(stream_);
      break;
    case kChunkLights:
      if (EnvLib_LightSystem) {
        result = EnvLib_LightSystem->ReadChunk(stream_) ? WorldChunkResult::kRead : WorldChunkResult::kRefused;
      }
      break;
    case kChunkLand:
      if (EnvLib_LandSystem) {
        result = EnvLib_LandSystem->Load(stream_) ? WorldChunkResult::kRead : WorldChunkResult::kRefused;
      }
      break;
    case kChunkWorldObjects:
      result = ReadWorldObjects();
      break;
    default:
      break;
  }
  if (result == WorldChunkResult::kRefused) {
    SayWorldFile("WorldFileReader::Parse() - Refused the chunk of type %d.\n", type);
    return false;
  }
  if (result == WorldChunkResult::kSkipped) {
    // No reader for it here: the chunk's size says where it ends.
    return stream_->Seek(bodyStart, SEEK_SET) && SkipChunk(type, size);
  }
  // The value is dropped, but its 4 bytes must be consumed to reach the next chunk. The skip above
  // reads no trailer, so it relies on a size that covers body and trailer together.
  int32_t trailer = 0;
  if (!stream_->ReadInt32(&trailer)) {
    SayWorldFile("WorldFileReader::Parse() - The chunk of type %d ends without its trailer.\n", type);
    return false;
  }
  // Waits for the trailer, so a scene chunk without one is not reported as read. sceneSettings_
  // cannot be null here, as ReadScene answers kSkipped in that case.
  if (type == kChunkScene) {
    sceneSettings_->OnLoaded();
    sceneRead_ = true;
  }
  return true;
}

WorldChunkResult WorldFileReader::ReadScene() {
  if (!sceneSettings_) return WorldChunkResult::kSkipped;
  return sceneSettings_->ReadChunk(stream_) ? WorldChunkResult::kRead : WorldChunkResult::kRefused;
}

WorldChunkResult WorldFileReader::ReadDivider() {
  // A divider is on the divider list from its construction.
  auto* divider = new DividerClass;
  const WorldChunkResult result = divider->ReadChunk(stream_);
  // Only a divider read in full is kept, and the pointer can be dropped here because the list
  // already leads to it.
  if (result != WorldChunkResult::kRead) delete divider;
  return result;
}

WorldChunkResult WorldFileReader::ReadWorldObjects() {
  int32_t count = 0;
  if (!stream_->ReadInt32(&count)) {
    OutputDebugStringA("WorldFileReader - The world-object chunk is cut short.\n");
    return WorldChunkResult::kRefused;
  }
  // Dividing the remaining bytes avoids the overflow that count * 117 could bring. With 1180 bytes
  // left at most 10 records fit, so a count of 11 is refused before anything is placed.
  if (count < 0 || count > stream_->Remaining() / PlacedObjectRecord::kSize) {
    SayWorldFile("WorldFileReader - Refused a world-object count of %d.\n", count);
    return WorldChunkResult::kRefused;
  }
  for (int32_t i = 0; i < count; ++i) {
    PlacedObjectRecord record;
    bool usable = false;
    if (ReadPlacedObjectRecord(stream_, &record, &usable) != WorldChunkResult::kRead) {
      return WorldChunkResult::kRefused;
    }
    // The record's bytes are already behind the stream, so leaving out one object does not disturb
    // the next.
    if (!usable) {
      SayWorldFile("WorldFileReader - World object %d has no model file name it may use; it is left out.\n", i);
      continue;
    }
    const String fileName(record.FileName());
    RwV3d position = record.position;
    // Applies to water as well as models: a stored height of 5.0 becomes 4.9.
    position.y -= kWorldObjectDrop;
    // Water gets the first try and is matched by the bare file name. What it declines becomes a
    // model: "models\rock.dff" is loaded from "models\world_objects\rock.dff".
    if (GameWaterAnim && GameWaterAnim->AddWater(fileName, position, record.heading)) continue;
    ModelManager::AddModel(String(kWorldObjectModelFolder) + fileName, position, record.heading);
  }
  return WorldChunkResult::kRead;
}
