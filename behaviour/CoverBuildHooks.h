#pragma once
// What the cover-table build needs of the program: a frame drawn after each
// row, so that the console's progress line shows while the table is built.
// The program fills this hook set at start-up; the stand-in draws nothing.
struct CoverBuildHooks {
  void (*renderFrame)() = [] {};
};

void SetCoverBuildHooks(const CoverBuildHooks& hooks);
const CoverBuildHooks& GetCoverBuildHooks();
