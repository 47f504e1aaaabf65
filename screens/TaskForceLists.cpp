// The task-force screen's list rules: what a click on a row buys or gives
// back, the paging, the lists taken from and handed to the players manager,
// and the other machine's choice.
#include <algorithm>
#include <cstdint>
#include <string>

#include "net/Session.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"
#include "screens/ScreenControls.h"
#include "screens/TaskForceScreen.h"

namespace {

// The player's slot is one the screen keeps lists for.
bool IsSlot(int32_t slot) { return slot >= 0 && slot < TaskForceScreen::kSlots; }

// After a list lost an entry the first row shown is no further down than
// the last full page.
void KeepScrollInList(int32_t& firstRow, int32_t count) {
  // The last full page starts at the count minus the rows shown, and at 0 when everything fits.
  // With two entries more than kListRows, last is 2, so a first row of 3 moves back to 2.
  const int32_t last = std::max(0, count - TaskForceScreen::kListRows);
  if (firstRow > last) firstRow = last;
}

}  // namespace

// The result is false without a player manager, so SkippedSlot can use the pointer once this has
// returned true.
bool TaskForceScreen::NetworkGame() { return ThePlayerManager && ThePlayerManager->IsNetworkGame(); }

// Only a network client plays slot 1. The host, a local game and a missing player manager all give
// slot 0.
int32_t TaskForceScreen::LocalSlot() { return ThePlayerManager && ThePlayerManager->IsNetworkClient() ? 1 : 0; }

// In a network game this is the other machine's slot, 1 on the host and 0 on the client, whose
// lists come through TakePeerChoice. Otherwise it is 2, which is neither of these, so both
// players' lists are loaded.
int32_t TaskForceScreen::SkippedSlot() {
  if (!NetworkGame()) return 2;
  return ThePlayerManager->IsHostOrLocal() ? 1 : 0;
}

void TaskForceScreen::LoadLists(int32_t skipSlot) {
  if (!ThePlayerManager) return;
  const int32_t players = std::min(ThePlayerManager->PlayerCount(), kSlots);
  for (int32_t i = 0; i < players; ++i) {
    // The skipped slot keeps what it holds, so a Revert does not wipe out a choice already
    // received from the other machine.
    if (i == skipSlot) continue;
    offered[i].Assign(ThePlayerManager->ReserveListOfPlayer(i));
    chosen[i].Assign(ThePlayerManager->ForceListOfPlayer(i));
    points[i] = ThePlayerManager->PlayerValue(i);
  }
}

void TaskForceScreen::StoreLists() {
  if (!ThePlayerManager) return;
  const int32_t players = std::min(ThePlayerManager->PlayerCount(), kSlots);
  for (int32_t i = 0; i < players; ++i) {
    // The extras are the player's own groups given back and not taken again. They go before the
    // reserve is stored, so they do not end up in it as groups for sale.
    offered[i].ClearExtras();
    ThePlayerManager->MergeForceList(i, chosen[i]);
    ThePlayerManager->SetReserveList(i, offered[i]);
    ThePlayerManager->SetPlayerValue(i, points[i]);
  }
}

void TaskForceScreen::UpdateNextButton() {
  TQ_UI::Gadget* next = GetGadget(kNext);
  if (!next) return;
  // The local player's choice counts here, even while the other side's lists are shown.
  const int32_t groups = chosen[LocalSlot()].TotalGroups();
  if (groups >= 1 && groups <= kMaxChosenGroups) {
    next->Enable();
  } else {
    next->Disable();
  }
}

int32_t TaskForceScreen::EntryAtCursor(int32_t mouseY, int32_t firstRow, int32_t count) {
  return front_end::ListRowAt(mouseY, kListTop, kRowHeight, kListRows, firstRow, count);
}

void TaskForceScreen::BuyEntry(int32_t entry) {
  const int32_t slot = LocalSlot();
  // Only the local player's lists can change. With the other side shown, a click on a row does
  // nothing.
  if (shownPlayer != slot) return;
  BKAI::GroupList& offers = offered[slot];
  if (entry < 0 || entry >= offers.Count()) return;
  // The type is copied out first, because the removal below can change the entry it was read from.
  const int32_t type = offers.GetEntry(entry)->type;
  const int32_t cost = BKAI::GroupList::ValueOfType(type);
  if (offers.GetExtraCount(type) == 0) {
    // A cost equal to the points is allowed: with 100 points a group of 100 can be bought and
    // leaves 0.
    if (points[slot] < cost) return;
    // The group is removed before anything is added or charged, so a failed removal leaves the
    // choice and the points as they were.
    if (!offers.RemoveGroup(type)) return;
    chosen[slot].AddGroup(type);
    points[slot] -= cost;
  } else {
    // One of the player's own groups given back earlier: it costs nothing.
    if (!offers.RemoveGroup(type)) return;
    chosen[slot].AddGroup(type);
  }
  KeepScrollInList(offeredScroll, offers.Count());
  UpdateNextButton();
}

void TaskForceScreen::GiveBackEntry(int32_t entry) {
  const int32_t slot = LocalSlot();
  if (shownPlayer != slot || !ThePlayerManager) return;
  BKAI::GroupList& choice = chosen[slot];
  if (entry < 0 || entry >= choice.Count()) return;
  const int32_t type = choice.GetEntry(entry)->type;
  // More groups of the type chosen than the force holds: this one was bought.
  if (ThePlayerManager->ForceListOfPlayer(slot).GetCount(type) < choice.GetCount(type)) {
    offered[slot].AddGroup(type);
    points[slot] += BKAI::GroupList::ValueOfType(type);
  } else {
    offered[slot].AddExtraGroup(type);
  }
  // The removal has to follow the comparison above. Done first, it would turn 3 chosen against 2
  // held into 2 against 2, and the bought group would bring no refund.
  choice.RemoveGroup(type);
  KeepScrollInList(chosenScroll, choice.Count());
  UpdateNextButton();
}

void TaskForceScreen::PageUp(bool chosenList) {
  front_end::ListPageUp(chosenList ? chosenScroll : offeredScroll, kListRows);
}

void TaskForceScreen::PageDown(bool chosenList) {
  // The shown player indexes the lists below for their length. PageUp needs no such check, as it
  // works from the scroll position alone.
  if (!IsSlot(shownPlayer)) return;
  if (chosenList) {
    front_end::ListPageDown(chosenScroll, kListRows, chosen[shownPlayer].Count());
  } else {
    front_end::ListPageDown(offeredScroll, kListRows, offered[shownPlayer].Count());
  }
}

bool TaskForceScreen::TaskForceKeepsRules(int32_t slot, const BKAI::GroupList& offeredList,
                                          const BKAI::GroupList& chosenList, int32_t pointsLeft) {
  return BrokenTaskForceRule(slot, offeredList, chosenList, pointsLeft).empty();
}

// The result is the first broken rule, worded to follow "breaks the purchase rules: ", or an empty
// string when all are kept. The lists are measured against the player manager's force, reserve and
// points, so the check belongs before StoreLists replaces them.
std::string TaskForceScreen::BrokenTaskForceRule(int32_t slot, const BKAI::GroupList& offeredList,
                                                 const BKAI::GroupList& chosenList, int32_t pointsLeft) {
  if (!ThePlayerManager || !IsSlot(slot)) return "there is no player " + std::to_string(slot);
  const int32_t groups = chosenList.TotalGroups();
  if (groups < 1) return "it chooses no group";
  if (groups > kMaxChosenGroups) {
    return "its " + std::to_string(groups) + " groups are more than " + std::to_string(kMaxChosenGroups);
  }
  if (pointsLeft < 0) return "its points left, " + std::to_string(pointsLeft) + ", are below 0";
  const BKAI::GroupList& force = ThePlayerManager->ForceListOfPlayer(slot);
  const BKAI::GroupList& reserve = ThePlayerManager->ReserveListOfPlayer(slot);
  // Buying and giving back move groups between the two lists; a group of
  // the force given back and not taken again is dropped. So no type has more
  // groups than the force and the reserve held, and every chosen group
  // beyond the force's was paid for.
  std::string broken;
  auto holds = [&](const BKAI::GroupList& list) {
    for (int32_t i = 0; i < list.Count(); ++i) {
      const int32_t type = list.GetEntry(i)->type;
      // The first count is widened so that the sum is made in 64 bits and cannot overflow on very
      // large counts.
      const int64_t sent = int64_t{chosenList.GetCount(type)} + offeredList.GetCount(type);
      const int64_t held = int64_t{force.GetCount(type)} + reserve.GetCount(type);
      // With 2 in the force and 3 in the reserve, both lists together may hold up to 5 of the
      // type. Fewer is fine, since groups given back may have been dropped.
      if (sent > held) {
        broken = "its lists hold " + std::to_string(sent) + " of group type " + std::to_string(type) +
                 ", more than the " + std::to_string(held) + " its player held";
        return false;
      }
    }
    return true;
  };
  // Both lists are walked because a type may stand in only one of them. The second walk is skipped
  // when the first fails, so its message is kept.
  if (!holds(chosenList) || !holds(offeredList)) return broken;
  int64_t spent = 0;
  for (int32_t i = 0; i < chosenList.Count(); ++i) {
    const int32_t type = chosenList.GetEntry(i)->type;
    // Only groups beyond the force's cost points. With 2 in the force and 4 chosen at a value of
    // 50, the cost is 100; a count at or below the force's adds nothing and refunds nothing.
    const int32_t bought = chosenList.GetEntry(i)->count - force.GetCount(type);
    if (bought > 0) spent += int64_t{bought} * BKAI::GroupList::ValueOfType(type);
  }
  const int64_t budget = ThePlayerManager->PlayerValue(slot);
  if (int64_t{pointsLeft} + spent > budget) {
    return "the " + std::to_string(spent) + " points its groups cost and the " + std::to_string(pointsLeft) +
           " it keeps are more than the " + std::to_string(budget) + " its player had";
  }
  return std::string();
}

void TaskForceScreen::SetPlayerTaskForce(const BKAI::GroupList& offeredList, const BKAI::GroupList& chosenList,
                                         int32_t pointsLeft) {
  // A choice that arrives before the screen is loaded waits in the pending members until Load
  // takes it. A later one replaces it.
  if (!loaded) {
    pendingOffered.Assign(offeredList);
    pendingChosen.Assign(chosenList);
    pendingPoints = pointsLeft;
    peerChoicePending = true;
    return;
  }
  TakePeerChoice(offeredList, chosenList, pointsLeft);
}

void TaskForceScreen::TakePeerChoice(const BKAI::GroupList& offeredList, const BKAI::GroupList& chosenList,
                                     int32_t pointsLeft) {
  // In a network game this is the opposite of LocalSlot: the host receives for slot 1, the client
  // for slot 0.
  const int32_t remote = ThePlayerManager && ThePlayerManager->IsHostOrLocal() ? 1 : 0;
  // The whole choice is checked before any of it is assigned, so a refused one leaves the slot's
  // lists and points unchanged.
  if (const std::string broken = BrokenTaskForceRule(remote, offeredList, chosenList, pointsLeft); !broken.empty()) {
    // This flag keeps OnPeerTaskForceReceived from reporting both task forces as in, so the
    // battlefield does not start loading.
    peerChoiceRefused = true;
    const std::string why = "the other player's task force breaks the purchase rules: " + broken;
    if (Net_Session) {
      Net_Session->ProtocolError(why);
    } else {
      OutputDebugStringA(("TaskForceScreen - " + why + "; refused\n").c_str());
    }
    return;
  }
  peerChoiceRefused = false;
  offered[remote].Assign(offeredList);
  chosen[remote].Assign(chosenList);
  points[remote] = pointsLeft;
}
