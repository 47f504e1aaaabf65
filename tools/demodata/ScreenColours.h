#pragma once
// The colours the front-end screens' pictures share: dark ink on light paper,
// olive title bands, khaki fields, and the plain colours of buttons and marks.
#include "tools/demodata/BmpWriter.h"

namespace demodata {

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kInk{30, 30, 30};
inline constexpr Rgb kWhite{235, 235, 225};
inline constexpr Rgb kKhaki{190, 178, 138};
inline constexpr Rgb kPaper{222, 214, 186};
inline constexpr Rgb kOlive{86, 92, 60};
inline constexpr Rgb kGrey{128, 128, 128};
inline constexpr Rgb kRed{176, 40, 32};
inline constexpr Rgb kGreen{48, 140, 60};
inline constexpr Rgb kBlue{44, 78, 160};
inline constexpr Rgb kGold{214, 180, 40};

}  // namespace demodata
