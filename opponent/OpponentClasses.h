#pragma once
// Registers the serialisable classes of the computer opponent ("CPlayer").
// Must run before the first stream read that may meet them; calling it
// again changes nothing.
void RegisterOpponentClasses();
