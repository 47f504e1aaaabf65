#pragma once
// The vertex the interface draws with: pre-transformed screen position,
// diffuse colour and one texture coordinate pair (pictures, videos, text).
#include "platform/d3d/Direct3DDevice.h"

struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);
inline constexpr DWORD kScreenVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
