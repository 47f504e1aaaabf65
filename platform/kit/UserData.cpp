/*
 * Attaches named arrays of integers, reals or texts to frames and geometries, and copies, sizes,
 * reads and writes them for the object. Each object carries one pointer in its extension block,
 * null while it has no list, to a list that owns its arrays. The frame and geometry functions look
 * up their own offset and pass on to shared helpers, so both kinds behave alike.
 * RpUserDataPluginAttach comes first, since it reserves that block and installs the callbacks. An
 * array's format decides how its untyped data is allocated, cast and freed, so the branches on it
 * have to agree.
 */
#include "platform/kit/UserData.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/kit/Chunk.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"

namespace {

// Longest name or text we take from a file: far beyond any tag the game uses,
// small enough that a corrupt length cannot ask for much.
constexpr RwInt32 kMaxTextBytes = 1 << 16;
// Elements in one array, for the same reason.
constexpr RwInt32 kMaxElements = 1 << 20;

// What each frame's or geometry's block points to.
struct UserDataList {
  // Arrays are held by pointer, so growth of the vector does not move them and a pointer obtained
  // from Get survives a later Add.
  std::vector<RpUserDataArray*> arrays;
};

// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 FrameOffset() { return kit::FrameRegistry().GetOffset(rwID_USERDATAPLUGIN); }
// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 GeometryOffset() { return kit::GeometryRegistry().GetOffset(rwID_USERDATAPLUGIN); }

// Null stays null while an empty text gets a one-byte copy, so the two remain distinct when
// copied.
RwChar* CopyText(const RwChar* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  auto* copy = new RwChar[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

void FreeArray(RpUserDataArray* array) {
  if (!array) return;
  delete[] array->name;
  // The data must be deleted as the type NewArray allocated. Text entries may be null, which
  // delete[] accepts, so a half-filled array can be freed too.
  if (array->format == rpSTRINGUSERDATA) {
    auto** texts = static_cast<RwChar**>(array->data);
    for (RwInt32 i = 0; i < array->numElements; ++i) delete[] texts[i];
    delete[] texts;
  } else if (array->format == rpINTUSERDATA) {
    delete[] static_cast<RwInt32*>(array->data);
  } else {
    delete[] static_cast<RwReal*>(array->data);
  }
  delete array;
}

// Format and count are checked before anything is allocated, so a refusal has nothing to release.
// Accepted counts run from 0 to 1048576.
RpUserDataArray* NewArray(const RwChar* name, RpUserDataFormat format, RwInt32 numElements) {
  if (numElements < 0 || numElements > kMaxElements ||
      (format != rpINTUSERDATA && format != rpREALUSERDATA && format != rpSTRINGUSERDATA)) {
    return nullptr;
  }
  auto* array = new RpUserDataArray{CopyText(name), format, numElements, nullptr};
  size_t n = static_cast<size_t>(numElements);
  if (format == rpSTRINGUSERDATA) {
    // The trailing () zeroes the elements. Texts therefore start as null, which FreeArray relies
    // on when reading stops midway.
    array->data = new RwChar*[n]();
  } else if (format == rpINTUSERDATA) {
    array->data = new RwInt32[n]();
  } else {
    array->data = new RwReal[n]();
  }
  return array;
}

// Gives a reference to the pointer inside the object's block, so callers can replace the list in
// place.
UserDataList*& Slot(void* object, RwInt32 offset) { return *RWPLUGINOFFSET(UserDataList*, object, offset); }
UserDataList* SlotConst(const void* object, RwInt32 offset) {
  return *reinterpret_cast<UserDataList* const*>(static_cast<const RwUInt8*>(object) + offset);
}

// Takes the slot by reference and nulls it, so that a second free finds nothing to do.
void FreeList(UserDataList*& list) {
  if (!list) return;
  for (RpUserDataArray* a : list->arrays) FreeArray(a);
  delete list;
  list = nullptr;
}

void* Construct(void* object, RwInt32 offset, RwInt32) {
  // The slot must be null before anything else uses it, because Read, Copy and Destruct free
  // whatever pointer they find there.
  Slot(object, offset) = nullptr;
  return object;
}

void* Destruct(void* object, RwInt32 offset, RwInt32) {
  FreeList(Slot(object, offset));
  return object;
}

void* Copy(void* dst, const void* src, RwInt32 offset, RwInt32) {
  UserDataList*& out = Slot(dst, offset);
  // Done before looking at the source, so a source without a list leaves the destination without
  // one as well.
  FreeList(out);
  const UserDataList* in = SlotConst(src, offset);
  if (!in) return dst;
  out = new UserDataList;
  for (const RpUserDataArray* a : in->arrays) {
    // The arguments come from an array that NewArray accepted earlier, which is why the result is
    // not tested.
    RpUserDataArray* c = NewArray(a->name, a->format, a->numElements);
    for (RwInt32 i = 0; i < a->numElements; ++i) {
      if (a->format == rpSTRINGUSERDATA) {
        // Texts are duplicated, since two arrays sharing one pointer would both delete it.
        static_cast<RwChar**>(c->data)[i] = CopyText(static_cast<RwChar**>(a->data)[i]);
      } else if (a->format == rpINTUSERDATA) {
        static_cast<RwInt32*>(c->data)[i] = static_cast<RwInt32*>(a->data)[i];
      } else {
        static_cast<RwReal*>(c->data)[i] = static_cast<RwReal*>(a->data)[i];
      }
    }
    out->arrays.push_back(c);
  }
  return dst;
}

// A length-prefixed text: int32 length with the NUL (0: null), then the bytes.
// The copy is always terminated, whatever the file says.
bool ReadText(RwStream* stream, RwChar** out) {
  RwInt32 length;
  *out = nullptr;
  if (!RwStreamReadInt32Value(stream, &length)) return false;
  // Checked before allocating, so a bad length costs no memory. The sign test precedes the cast,
  // which would turn -1 into 4294967295.
  if (length < 0 || length > kMaxTextBytes || static_cast<uint32_t>(length) > RwStreamRemaining(stream)) return false;
  if (length == 0) return true;
  // The extra byte holds our own terminator: "door" is stored with length 5, so 6 bytes are
  // allocated, the file's NUL sits at index 4 and ours at 5.
  auto* text = new RwChar[static_cast<size_t>(length) + 1];
  if (RwStreamRead(stream, text, static_cast<uint32_t>(length)) != static_cast<uint32_t>(length)) {
    delete[] text;
    return false;
  }
  text[length] = '\0';
  *out = text;
  return true;
}

// Null is written as length 0 alone, an empty text as length 1 and its NUL, so ReadText can
// restore which of the two it was.
bool WriteText(RwStream* stream, const RwChar* text) {
  if (!text) return RwStreamWriteInt32Value(stream, 0);
  RwInt32 length = static_cast<RwInt32>(std::strlen(text)) + 1;
  return RwStreamWriteInt32Value(stream, length) && RwStreamWrite(stream, text, static_cast<uint32_t>(length));
}

// Must agree with WriteText: "door" takes 4 + 5 = 9 bytes, null takes 4.
RwInt32 TextSize(const RwChar* text) { return 4 + (text ? static_cast<RwInt32>(std::strlen(text)) + 1 : 0); }

// On a failure the arrays read so far stay in the object's list, which frees them with the object
// or at the next read.
RwStream* Read(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  UserDataList*& list = Slot(object, offset);
  FreeList(list);  // a second chunk on one object replaces the first
  RwInt32 count;
  if (!RwStreamReadInt32Value(stream, &count)) return nullptr;
  // Every array takes at least 12 bytes (name length, format, count).
  if (count < 0 || static_cast<uint64_t>(count) * 12 > RwStreamRemaining(stream)) return nullptr;
  // Created only after the count has passed, so a refused count leaves the slot null. Three
  // arrays, for example, need at least 36 bytes remaining.
  list = new UserDataList;
  for (RwInt32 i = 0; i < count; ++i) {
    RwChar* name = nullptr;
    RwInt32 head[2];
    if (!ReadText(stream, &name) || !RwStreamReadInt32(stream, head, sizeof head)) {
      // The name may have been read before the two numbers failed, and nothing else owns it yet.
      // If the name itself failed it is null and the delete does nothing.
      delete[] name;
      return nullptr;
    }
    const RwInt32 format = head[0], k = head[1];
    // Numbers take 4 bytes each, texts at least 4.
    if (k < 0 || static_cast<uint64_t>(k) * 4 > RwStreamRemaining(stream)) {
      delete[] name;
      return nullptr;
    }
    // The name is passed as null because the text just read is handed over below instead of being
    // copied. Unknown formats and counts above kMaxElements are refused here.
    RpUserDataArray* array = NewArray(nullptr, static_cast<RpUserDataFormat>(format), k);
    if (!array) {
      delete[] name;
      return nullptr;
    }
    array->name = name;
    // Joins the list before its elements are read, so from here the list owns the array and a
    // failure below needs no cleanup.
    list->arrays.push_back(array);
    bool ok = true;
    if (format == rpSTRINGUSERDATA) {
      auto** texts = static_cast<RwChar**>(array->data);
      for (RwInt32 j = 0; ok && j < k; ++j) ok = ReadText(stream, &texts[j]);
    } else if (format == rpINTUSERDATA) {
      // NewArray has capped k at 1048576, so k * 4 is at most 4194304 and fits the 32-bit byte
      // count.
      ok = k == 0 || RwStreamReadInt32(stream, static_cast<RwInt32*>(array->data), static_cast<uint32_t>(k) * 4);
    } else {
      ok = k == 0 || RwStreamReadReal(stream, static_cast<RwReal*>(array->data), static_cast<uint32_t>(k) * 4);
    }
    if (!ok) return nullptr;
  }
  return stream;
}

RwInt32 GetSize(const void* object, RwInt32 offset, RwInt32) {
  const UserDataList* list = SlotConst(object, offset);
  if (!list || list->arrays.empty()) return 0;
  // Mirrors Write field by field: the array count, then for each array its name, 8 bytes of format
  // and element count, and the elements. One integer array "door" with 3 elements gives 4 + 9 + 8
  // + 12 = 33.
  RwInt32 size = 4;
  for (const RpUserDataArray* a : list->arrays) {
    size += TextSize(a->name) + 8;
    if (a->format == rpSTRINGUSERDATA) {
      for (RwInt32 j = 0; j < a->numElements; ++j) size += TextSize(static_cast<RwChar**>(a->data)[j]);
    } else {
      size += 4 * a->numElements;
    }
  }
  return size;
}

RwStream* Write(RwStream* stream, RwInt32, const void* object, RwInt32 offset, RwInt32) {
  const UserDataList* list = SlotConst(object, offset);
  if (!list) return stream;
  if (!RwStreamWriteInt32Value(stream, static_cast<RwInt32>(list->arrays.size()))) return nullptr;
  for (const RpUserDataArray* a : list->arrays) {
    // Name, format, element count, elements: Read depends on exactly this order.
    RwInt32 head[2] = {a->format, a->numElements};
    if (!WriteText(stream, a->name) || !RwStreamWriteInt32(stream, head, sizeof head)) return nullptr;
    const uint32_t bytes = static_cast<uint32_t>(a->numElements) * 4;
    bool ok = true;
    if (a->format == rpSTRINGUSERDATA) {
      for (RwInt32 j = 0; ok && j < a->numElements; ++j) ok = WriteText(stream, static_cast<RwChar**>(a->data)[j]);
    } else if (a->format == rpINTUSERDATA) {
      ok = bytes == 0 || RwStreamWriteInt32(stream, static_cast<RwInt32*>(a->data), bytes);
    } else {
      ok = bytes == 0 || RwStreamWriteReal(stream, static_cast<RwReal*>(a->data), bytes);
    }
    if (!ok) return nullptr;
  }
  return stream;
}

RwInt32 Add(void* object, RwInt32 offset, const RwChar* name, RpUserDataFormat format, RwInt32 numElements) {
  if (!object || offset < 0) return -1;
  // Made before the list, so a refused request leaves the object's slot as it was.
  RpUserDataArray* array = NewArray(name, format, numElements);
  if (!array) return -1;
  UserDataList*& list = Slot(object, offset);
  if (!list) list = new UserDataList;
  list->arrays.push_back(array);
  return static_cast<RwInt32>(list->arrays.size()) - 1;
}

bool Remove(void* object, RwInt32 offset, RwInt32 index) {
  if (!object || offset < 0) return false;
  UserDataList* list = Slot(object, offset);
  if (!list || index < 0 || index >= static_cast<RwInt32>(list->arrays.size())) return false;
  FreeArray(list->arrays[index]);
  // Later arrays move down by one: after index 0 of three is removed, the former 1 and 2 answer to
  // 0 and 1. Indices kept from Add have to be adjusted accordingly.
  list->arrays.erase(list->arrays.begin() + index);
  return true;
}

// The array stays owned by the object, so the pointer is good only until that array is removed or
// the object's list is freed or replaced.
RpUserDataArray* Get(void* object, RwInt32 offset, RwInt32 index) {
  if (!object || offset < 0) return nullptr;
  UserDataList* list = Slot(object, offset);
  if (!list || index < 0 || index >= static_cast<RwInt32>(list->arrays.size())) return nullptr;
  return list->arrays[index];
}

RwInt32 Count(const void* object, RwInt32 offset) {
  if (!object || offset < 0) return 0;
  const UserDataList* list = SlotConst(object, offset);
  return list ? static_cast<RwInt32>(list->arrays.size()) : 0;
}

bool InRange(const RpUserDataArray* array, RwInt32 index, RpUserDataFormat format) {
  return array && array->format == format && index >= 0 && index < array->numElements;
}

}  // namespace

RwBool RpUserDataPluginAttach() {
  // Refused outside the engine's attach window (after RwEngineInit, before
  // RwEngineOpen).
  if (!kit::EngineAttachPlugin("user data")) return FALSE;
  // One set of callbacks serves both registries, because they work only from the object pointer
  // and the offset passed to them.
  const RwInt32 frameOffset =
      RwFrameRegisterPlugin(sizeof(UserDataList*), rwID_USERDATAPLUGIN, Construct, Destruct, Copy);
  const RwInt32 geometryOffset =
      RpGeometryRegisterPlugin(sizeof(UserDataList*), rwID_USERDATAPLUGIN, Construct, Destruct, Copy);
  // Both blocks must be reserved before the stream callbacks are installed, since those store
  // their list in them.
  if (frameOffset < 0 || geometryOffset < 0) return FALSE;
  if (RwFrameRegisterPluginStream(rwID_USERDATAPLUGIN, Read, Write, GetSize) < 0) return FALSE;
  if (RpGeometryRegisterPluginStream(rwID_USERDATAPLUGIN, Read, Write, GetSize) < 0) return FALSE;
  return TRUE;
}

// Returns the new array's index, or -1 for a null frame, a negative offset or a format or count
// that NewArray refuses.
RwInt32 RwFrameAddUserDataArray(RwFrame* frame, const RwChar* name, RpUserDataFormat format, RwInt32 numElements) {
  return Add(frame, FrameOffset(), name, format, numElements);
}
// Null means that nothing was removed.
RwFrame* RwFrameRemoveUserDataArray(RwFrame* frame, RwInt32 index) {
  return Remove(frame, FrameOffset(), index) ? frame : nullptr;
}
RpUserDataArray* RwFrameGetUserDataArray(RwFrame* frame, RwInt32 index) { return Get(frame, FrameOffset(), index); }
RwInt32 RwFrameGetUserDataArrayCount(const RwFrame* frame) { return Count(frame, FrameOffset()); }

RwInt32 RpGeometryAddUserDataArray(RpGeometry* geometry, const RwChar* name, RpUserDataFormat format,
                                   RwInt32 numElements) {
  return Add(geometry, GeometryOffset(), name, format, numElements);
}
RpGeometry* RpGeometryRemoveUserDataArray(RpGeometry* geometry, RwInt32 index) {
  return Remove(geometry, GeometryOffset(), index) ? geometry : nullptr;
}
RpUserDataArray* RpGeometryGetUserDataArray(RpGeometry* geometry, RwInt32 index) {
  return Get(geometry, GeometryOffset(), index);
}
RwInt32 RpGeometryGetUserDataArrayCount(const RpGeometry* geometry) { return Count(geometry, GeometryOffset()); }

// The text still belongs to the array and must not be freed by the caller.
const RwChar* RpUserDataArrayGetName(const RpUserDataArray* array) { return array ? array->name : nullptr; }
RpUserDataFormat RpUserDataArrayGetFormat(const RpUserDataArray* array) {
  return array ? array->format : rpNAUSERDATAFORMAT;
}
RwInt32 RpUserDataArrayGetNumElements(const RpUserDataArray* array) { return array ? array->numElements : 0; }

// A wrong format or index also gives 0, so check both beforehand where a stored 0 must be told
// apart.
RwInt32 RpUserDataArrayGetInt(const RpUserDataArray* array, RwInt32 index) {
  return InRange(array, index, rpINTUSERDATA) ? static_cast<const RwInt32*>(array->data)[index] : 0;
}
RwReal RpUserDataArrayGetReal(const RpUserDataArray* array, RwInt32 index) {
  return InRange(array, index, rpREALUSERDATA) ? static_cast<const RwReal*>(array->data)[index] : 0.0f;
}
// Null can mean a wrong format or index, or an entry that was never set.
const RwChar* RpUserDataArrayGetString(const RpUserDataArray* array, RwInt32 index) {
  return InRange(array, index, rpSTRINGUSERDATA) ? static_cast<RwChar* const*>(array->data)[index] : nullptr;
}
// A null array, another format or an index out of range leaves everything unchanged, without any
// report.
void RpUserDataArraySetInt(RpUserDataArray* array, RwInt32 index, RwInt32 value) {
  if (InRange(array, index, rpINTUSERDATA)) static_cast<RwInt32*>(array->data)[index] = value;
}
void RpUserDataArraySetReal(RpUserDataArray* array, RwInt32 index, RwReal value) {
  if (InRange(array, index, rpREALUSERDATA)) static_cast<RwReal*>(array->data)[index] = value;
}
void RpUserDataArraySetString(RpUserDataArray* array, RwInt32 index, const RwChar* value) {
  if (!InRange(array, index, rpSTRINGUSERDATA)) return;
  // A reference to the element, so the new pointer lands in the array. The array keeps its own
  // copy of `value`; null empties the entry.
  RwChar*& slot = static_cast<RwChar**>(array->data)[index];
  delete[] slot;
  slot = CopyText(value);
}
