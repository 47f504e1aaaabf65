#include "opponent/CPlayer.h"

namespace BKAI {

void CPlayer::Init(int32_t index) {
  slot = index;
  side = -1;
  playerName = String("PLAYER");
}

// Stand-in until the computer opponent is built: the player has no task
// forces to step.
void CPlayer::Step() {}

// Stand-in until the computer opponent is built: the force stays as chosen.
void CPlayer::BuyForce() {}

// Stand-in until the computer opponent is built: no task force takes the
// field.
void CPlayer::Start() {}

// Stand-in until the computer opponent is built: no task force waits for
// the group.
void CPlayer::StartGroup(int32_t) {}

// Stand-in until the computer opponent is built: the player scores nothing
// beyond the victory points.
int32_t CPlayer::Score() const { return 0; }

// Stand-in until the computer opponent is built: the nationality stays as
// it is.
void CPlayer::RecomputeNationality() {}

}  // namespace BKAI
