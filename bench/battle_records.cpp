// The battle records of a full battle: 280 soldiers (240 infantrymen in 30
// squads of two teams, and 10 vehicles, each a representative and three
// crewmen), their 70 teams, 40 groups and 10 vehicle records. Measures the
// checksum of every record that has one (the two machines compare them) and
// the stream write and read of a saved battle's records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/BattleClasses.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"

namespace {

constexpr int32_t kSquads = 30;
constexpr int32_t kVehicles = 10;

// The ObjectRefs and unique_ptrs hold the records, while the global soldier and group tables get
// plain pointers to them. As those tables are shared by the whole process, only one Battle may
// exist at a time.
struct Battle {
  ObjectRef battle;
  std::vector<ObjectRef> groups;
  std::vector<ObjectRef> soldiers;
  std::vector<std::unique_ptr<team>> teams;
  std::vector<std::unique_ptr<vehicle>> vehicles;
  ObjectRef selection;

  Battle() {
    RegisterBattleClasses();
    auto* s = new scenario;
    battle = ObjectRef(s);
    // Both counts must start at zero: num_soldiers also hands out the next soldier index below.
    s->num_groups = 0;
    s->num_soldiers = 0;
    for (int32_t g = 0; g < kSquads + kVehicles; ++g) {
      // Groups 0 to 29 are squads and 30 to 39 are vehicles.
      bool isVehicle = g >= kSquads;
      auto* group = new full_group;
      group->SetName(String("group"));
      group->own_index = g;
      group->group_id = 1000 + g;
      // A vehicle group counts its three crewmen only, though four soldiers are made for it: the
      // representative is left out.
      group->initial_count = isVehicle ? 3 : 8;
      groups.emplace_back(group);
      group_table[g] = group;
      ++s->num_groups;
      for (int32_t t = 0; t < (isVehicle ? 1 : 2); ++t) {
        teams.push_back(std::make_unique<team>());
        // Taken after the push, so it is the new team's own position. Squad g has teams 2g and 2g
        // + 1, and the vehicle groups have teams 60 to 69.
        teams.back()->index = static_cast<int32_t>(teams.size()) - 1;
        teams.back()->group = g;
      }
      if (isVehicle) {
        vehicles.push_back(std::make_unique<vehicle>());
        vehicles.back()->vehicle_index = g - kSquads;
      }
      for (int32_t m = 0; m < (isVehicle ? 4 : 8); ++m) {
        auto* member = new soldier;
        // Indices run on across groups: squad g starts at 8g, the first vehicle group at 240, and
        // the last soldier is 279.
        member->index = s->num_soldiers++;
        member->group = g;
        // The first member of a vehicle group is its representative and gets kind 2; crewmen and
        // infantrymen get 0.
        member->unit_kind = (isVehicle && m == 0) ? 2 : 0;
        member->set_name(String("Pvt. Soldier ") + String(member->index));
        member->facts.words[kFactsUnitId] = 1001 + m;
        // The values differ by member and by class: member 5 has 407 in class 2.
        for (int32_t w = 0; w < kFactsClassCount; ++w) member->facts.words[kFactsClassFirst + w] = 400 + w + m;
        member->facts.words[kFactsTallyFirst + 3] = m;
        soldiers.emplace_back(member);
        soldier_table[member->index] = member;
      }
    }
    auto* list = new TQ_AI::SelectList;
    // Twelve entries, 0, 3 and so on up to 33, all below the 40 groups.
    for (int32_t g = 0; g < 12; ++g) list->Add(g * 3);
    selection = ObjectRef(list);
  }

  // Runs before the members release their records, so the global tables are emptied while their
  // pointers are still valid.
  ~Battle() {
    for (int32_t i = 0; i < kUnitTableSize; ++i) {
      soldier_table[i] = nullptr;
      group_table[i] = nullptr;
    }
  }

  // The teams and vehicle records are not added here. The Battle must outlive the stream it is
  // added to.
  void AddTo(ObjectStream& stream) const {
    stream.Add(battle.Get());
    for (const ObjectRef& group : groups) stream.Add(group.Get());
    for (const ObjectRef& member : soldiers) stream.Add(member.Get());
    stream.Add(selection.Get());
  }
};

void BM_ChecksumOfEveryRecord(benchmark::State& state) {
  Battle battle;
  for (auto _ : state) {
    // Unsigned, so the sum over 320 records may wrap without harm; it only keeps the calls from
    // being optimised away.
    uint32_t sum = 0;
    for (const ObjectRef& group : battle.groups) sum += group->GetChecksum();
    for (const ObjectRef& member : battle.soldiers) sum += member->GetChecksum();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ChecksumOfEveryRecord)->Unit(benchmark::kMicrosecond);

void BM_StreamWriteAndReadOfEveryRecord(benchmark::State& state) {
  Battle battle;
  ObjectStream out;
  // The stream is filled once, outside the measurement; each iteration writes the same objects
  // again.
  battle.AddTo(out);
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    out.SerializeToBuffer(bytes);
    // A new stream each time, so its construction and destruction are part of the measured time.
    ObjectStream in;
    bool ok = in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    benchmark::DoNotOptimize(ok);
  }
  // A write and a read together count the buffer's size once.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_StreamWriteAndReadOfEveryRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
