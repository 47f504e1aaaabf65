#pragma once
// The demo install's training battles, one for each school of the training
// menu: "game\Basic\<school>.btl", small battles on the demo world whose
// forces suit the school (infantry for the infantry schools, tanks for the
// armour school).
#include <vector>

#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoData.h"

namespace demodata {

// The five schools in the training menu's order, each with its battle.
std::vector<DemoBattleFileData> TrainingBattleFiles();

// Writes the training battles.
bool WriteTrainingBattles(const InstallDir& dir);

}  // namespace demodata
