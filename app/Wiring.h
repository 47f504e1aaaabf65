#pragma once
// The one place where the program fills the hook sets through which lower
// folders call up into higher ones (see README, "Wiring"). Each hook set is
// filled whole, from what exists; a member left alone keeps its stand-in.

// Fills every hook set. GameInit calls it first; calling it again changes
// nothing.
void ConnectHooks();
