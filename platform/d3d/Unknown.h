#pragma once
// Interface identity for the DirectX stand-ins: interface ids (GUIDs) and the
// reference-counted base every DirectDraw/Direct3D object derives from. The
// ids are our own values; only their identity matters.
#include <cstdint>
#include <cstring>

#include "platform/win32/Types.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
using ULONG = uint32_t;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr IID IID_IUnknown = {0x7A0A0000, 0x0001, 0x4D33, {0x8A, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
constexpr IID IID_IDirectDraw7 = {0x7A0A0000, 0x0002, 0x4D33, {0x8A, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
constexpr IID IID_IDirectDrawSurface7 = {0x7A0A0000, 0x0003, 0x4D33, {0x8A, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}};
constexpr IID IID_IDirectDrawGammaControl = {0x7A0A0000, 0x0004, 0x4D33, {0x8A, 0x10, 0, 0, 0, 0, 0, 0x04}};
constexpr IID IID_IDirect3D7 = {0x7A0A0000, 0x0005, 0x4D33, {0x8A, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05}};
constexpr IID IID_IDirect3DDevice7 = {0x7A0A0000, 0x0006, 0x4D33, {0x8A, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06}};
constexpr IID IID_IDirect3DVertexBuffer7 = {0x7A0A0000, 0x0007, 0x4D33, {0x8A, 0x10, 0, 0, 0, 0, 0, 0x07}};

// The base of every interface object: QueryInterface for the ids above,
// AddRef and Release counting references; the last Release frees.
class IUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// The reference count most interface objects keep for themselves: one
// reference at creation, one more per AddRef; the Release that drops the
// last one deletes the object. `Interface` is the interface it implements.
template <class Interface>
class CountedUnknown : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG refs_ = 1;
};
