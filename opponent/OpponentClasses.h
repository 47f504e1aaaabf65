#pragma once
// Registers the serialisable classes of the computer opponent's layer (the
// player "CPlayer" and the task-force message), so that streams and packets
// can rebuild them by name. Idempotent; must run before the first stream
// read.
void RegisterOpponentClasses();
