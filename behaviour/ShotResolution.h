#pragma once
// The rolls a hit is made of, shared by direct fire and blasts: where the
// round strikes a soldier, whether protection stops it and how badly the
// soldier is hurt. Each draws once from the run-time generator, except
// BlastRing, which draws nothing.
#include <cstdint>

class soldier;

// Hit-zone codes.
inline constexpr int32_t kZoneHead = 2;
inline constexpr int32_t kZoneBody = 3;
inline constexpr int32_t kZoneLegs = 4;

// Severities.
inline constexpr int32_t kSeverityNone = 0;
inline constexpr int32_t kSeverityWounded = 1;
inline constexpr int32_t kSeverityIncapacitated = 2;
inline constexpr int32_t kSeverityKilled = 3;

// Severity-table rows: 0 a blast's outer ring, 1 direct fire and a blast's
// middle ring, 2 a blast's inner ring.
inline constexpr int32_t kSeverityRowOuter = 0;
inline constexpr int32_t kSeverityRowDirect = 1;
inline constexpr int32_t kSeverityRowInner = 2;

// One draw: 2 head (1 in 10), 3 body (6 in 10), 4 legs.
int32_t RollHitZone();
// The table column of a zone code: 0 head, 1 body, 2 legs; 1 for any other.
int32_t ZoneIndex(int32_t zone);
// One draw: protection `protection` stops a round of penetration
// `penetration` (never for twice the protection or more).
bool ArmourStopsRound(int32_t protection, int32_t penetration);
// One draw against the severity table: 0 no effect .. 3 killed.
int32_t RollWoundSeverity(int32_t zone, int32_t row);
// The severity row of a blast at distance d of radius r: 2 within a third,
// 1 within two thirds, else 0.
int32_t BlastRing(int32_t d, int32_t r);
// The chance (0-1, times the accuracy) that the soldier's next shot hits
// its target: e^x x accuracy with x = (distance - g x 0.05 R) x -4.6 / R,
// R the reach of the shot's ammunition (at least 100) and g the extra
// rounds of a multi-round shot at a unit. No draw.
float ShotHitChance(const soldier& shooter, bool atUnit);
// The aim point scattered around the target point by up to `spread` on x
// and z (four draws), kept on the terrain cell grid and on the ground.
void ScatterAimPoint(soldier& shooter, float spread);
