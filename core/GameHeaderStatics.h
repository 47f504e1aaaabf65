#pragma once
// The static data every part of the game shares: the texture folder lists,
// the data directory with its 13 data files, the option defaults and the
// registration of every serialisable class.
//
// The texts are inline variables: a source file that includes this header
// and builds statics of its own from them sees them built first.
#include <cstdint>

#include "core/String.h"

// Texture folders of the low and the high detail level.
inline constexpr int32_t kTexturePathCount = 10;
inline const String TexturePathsLow[kTexturePathCount] = {"menus\\",
                                                          "menus\\Fonts\\",
                                                          "textureslr\\",
                                                          "textureslr\\effects\\",
                                                          "textureslr\\buildings\\",
                                                          "textureslr\\Interface\\",
                                                          "textureslr\\Models\\",
                                                          "textureslr\\Sky\\",
                                                          "textureslr\\Trees\\",
                                                          "textureslr\\Water\\"};
inline const String TexturePathsHigh[kTexturePathCount] = {"menus\\",
                                                           "menus\\Fonts\\",
                                                           "textures\\",
                                                           "textures\\effects\\",
                                                           "textures\\buildings\\",
                                                           "textures\\Interface\\",
                                                           "textures\\Models\\",
                                                           "textures\\Sky\\",
                                                           "textures\\Trees\\",
                                                           "textures\\Water\\"};

// The database folder, relative to the install directory.
inline const String DataBaseDir = "Data\\Base\\";

// The data files whose checksums two machines compare before a game, in the
// order of their checksum bytes.
inline constexpr int32_t kDataFileCount = 13;
inline const String DataFileNames[kDataFileCount] = {
    "3D_Elements.txt", "animdatabase.azz", "GE_Groups.txt", "GE_Units.txt", "GE_Vehicle.txt",
    "GE_Weapons.txt",  "Mini_data.txt",    "US_Groups.txt", "US_Units.txt", "US_Vehicle.txt",
    "US_Weapons.txt",  "GENames.txt",      "USNames.txt"};

inline const String UninitializedText = "UNINITIALIZED STRING";
inline const String DefaultPlayerName = "Player";
inline const String DefaultHostAddress = "0.0.0.0";
inline const String OptionsFileName = "options.sav";

// The local machine's IPv4 address in dotted form; empty when the network
// stack, the host name or its look-up fails.
String GetLocalIpAddress();
