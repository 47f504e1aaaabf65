#include "gamesystem/AIOptionsC.h"

TQ_AI::AIOptionsC* AI_Options = nullptr;

// Stand-in until the options are built: the members keep their defaults.
void TQ_AI::AIOptionsC::SetDefaults() {}
// Stand-in until the options are built: no options.sav is read.
void LoadOptions(TQ_AI::AIOptionsC*) {}
// Stand-in until the options are built: no options.sav is written.
void SaveOptions(TQ_AI::AIOptionsC*) {}
