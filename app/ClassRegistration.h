#pragma once
// The class registrations of every folder, in one place: the class registry
// (core/ClassRegistry.h) must know every serialisable class before the first
// stream read, and static libraries drop registrations that nothing refers
// to. Each folder offers its own Register…Classes function; a folder that
// gains serialisable classes adds its call here.

// Registers every serialisable class of the program. Calling it again
// changes nothing.
void RegisterAllClasses();
