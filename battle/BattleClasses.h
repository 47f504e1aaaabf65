#pragma once
// Registers every serialisable class of the battle records ("scenario",
// "soldier", "full_group", "SelectList"). Must run before the first stream
// read that may meet them; calling it again changes nothing.
void RegisterBattleClasses();
