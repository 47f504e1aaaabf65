#pragma once
// The computer opponent's serialisable classes: the player ("CPlayer").
void RegisterOpponentClasses();
