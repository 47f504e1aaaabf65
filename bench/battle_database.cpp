// Loading the whole game database with every table filled to its capacity:
// 500 unit classes, 500 weapons, 200 vehicles, 500 group types with full
// slots and descriptions, 25,000 animation records and 500 terrain elements.
// The set-up writes these tables into a temporary install directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/GameDatabase.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"

namespace {

namespace fs = std::filesystem;

// Fields are parted by single tabs with none after the last, and the row ends in CR LF. The count
// of fields passed in therefore fixes the column positions that WriteSide relies on.
std::string Join(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += fields[i];
  }
  return line + "\r\n";
}

// Filler that is the same on each run: every value lies in 0..999, rising by 7 per column and
// shifted by 31 per row. Seed 2 gives 62, 69, 76 and so on. Callers overwrite the columns that
// must hold a real id or -1.
std::vector<std::string> Numbers(int count, int seed) {
  std::vector<std::string> f;
  for (int i = 0; i < count; ++i) f.push_back(std::to_string((seed * 31 + i * 7) % 1000));
  return f;
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// on return. The directory must already exist, as ofstream does not create one.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Three lines that come before the first row of each table WriteSide writes; the elements table
// has a longer heading of its own.
const char* kHeader = "table\r\n0\tversion\r\nheadings\r\n";

// Per side: unit ids 1..250 / 12000.., weapons 1000.. / 12000.., vehicles
// 1100.. / 12100.., groups 1.. / 12001...
void WriteSide(const fs::path& base, const char* prefix, int side) {
  const int unitBase = side ? 12000 : 1;
  const int weaponBase = side ? 12000 : 1000;
  const int vehicleBase = side ? 12100 : 1100;
  const int groupBase = side ? 12001 : 1;
  // One code shared by all unit, vehicle and group rows of a side, and by the weapon rows that do
  // not carry -1.
  const int classCode = side ? 12001 : 1001;

  std::string units = kHeader;
  for (int i = 0; i < 250; ++i) {
    std::vector<std::string> f = {"Unit class " + std::to_string(i), std::to_string(classCode),
                                  std::to_string(unitBase + i)};
    std::vector<std::string> rest = Numbers(46, i);
    // With the three leading fields these are columns 10, 16, 22 and 28, counted from 0. The
    // remainder keeps each id inside the side's own 250 weapons: unit 249 gets weapons 249, 0, 1
    // and 2 of the side. Plain filler stays below 1000 and would match no weapon id.
    for (int s = 0; s < 4; ++s) rest[7 + 6 * s] = std::to_string(weaponBase + (i + s) % 250);
    f.insert(f.end(), rest.begin(), rest.end());
    units += Join(f);
  }
  Write(base / (std::string(prefix) + "_Units.txt"), units);

  std::string weapons = kHeader;
  for (int i = 0; i < 250; ++i) {
    // Rows 0, 3, 6 and so on carry -1 in place of the class code, so both forms are read.
    std::vector<std::string> f = {"Weapon " + std::to_string(i), i % 3 ? std::to_string(classCode) : "-1",
                                  std::to_string(weaponBase + i)};
    std::vector<std::string> rest = Numbers(143, i);
    f.insert(f.end(), rest.begin(), rest.end());
    weapons += Join(f);
  }
  Write(base / (std::string(prefix) + "_Weapons.txt"), weapons);

  std::string vehicles = kHeader;
  for (int i = 0; i < 100; ++i) {
    std::vector<std::string> f = {"Vehicle " + std::to_string(i),
                                  std::to_string(classCode),
                                  std::to_string(vehicleBase + i),
                                  "9001",
                                  "First text",
                                  "Second text",
                                  "2"};
    // Seven fractional fields, such as 12.25 for row 12. They and the field after them bring the
    // leading part to 15 columns, which the mount columns below are counted from.
    for (int k = 0; k < 7; ++k) f.push_back(std::to_string(i) + ".25");
    f.push_back(std::to_string(i % 5));
    std::vector<std::string> rest = Numbers(128, i);
    // Mount weapons (columns 21-24 and 53-56): one each, the rest none.
    for (int k : {6, 38}) rest[k] = std::to_string(weaponBase + (i + k) % 250);
    for (int k : {7, 8, 9, 39, 40, 41}) rest[k] = "-1";
    f.insert(f.end(), rest.begin(), rest.end());
    vehicles += Join(f);
  }
  Write(base / (std::string(prefix) + "_Vehicle.txt"), vehicles);

  std::string groups = kHeader;
  const std::string description(499, 'd');
  for (int i = 0; i < 250; ++i) {
    std::vector<std::string> f = {"Group " + std::to_string(i),
                                  "Second " + std::to_string(i),
                                  std::to_string(classCode),
                                  std::to_string(groupBase + i),
                                  "100",
                                  std::to_string(i % 6),
                                  std::to_string(side ? 12000 + i % 10 : 1000 + i % 10)};
    for (const char* v : {"1", "2", "3", "4", "5"}) f.push_back(v);
    // Odd rows name a vehicle and even rows hold 0. Row 101 of the first side gets 1101, since the
    // 100 vehicles are gone through again after row 99.
    f.push_back(i % 2 ? std::to_string(vehicleBase + i % 100) : "0");
    // All twelve slots are filled: the first four with a plain unit id, the next four with 100000
    // added and the last four with 200000 added. On the first side, row 249 and slot 5 give 100000
    // + 1 + 254 % 250 = 100005.
    for (int s = 0; s < 12; ++s) f.push_back(std::to_string((s / 4) * 100000 + unitBase + (i + s) % 250));
    for (const char* v : {"0", "1", "0", "0"}) f.push_back(v);
    f.push_back(description);
    groups += Join(f);
  }
  Write(base / (std::string(prefix) + "_Groups.txt"), groups);
}

class FullDatabase {
 public:
  FullDatabase() {
    // mkdtemp writes the unique name over the six X characters in place, so it needs this writable
    // string and not a literal.
    std::string templ = (fs::temp_directory_path() / "tavo-bench-XXXXXX").string();
    root_ = ::mkdtemp(templ.data());
    fs::path base = root_ / "Data" / "Base";
    fs::create_directories(base);
    WriteSide(base, "US", 0);
    WriteSide(base, "GE", 1);

    std::string anims;
    // Ids run from 0 without gaps up to the capacity, and the sixth field repeats after 197
    // records.
    for (int id = 0; id < kAnimRecordCount; ++id)
      anims += Join({std::to_string(id), "8", "2", "1.5", "1", std::to_string(id % 197), "30", "0", "1", "-1"});
    Write(base / "animdatabase.azz", anims);

    // Four lines before the first row here, against three in kHeader.
    std::string elements = "0\tversion\r\nh\r\nh\r\nh\r\n";
    for (int i = 0; i < kElementTableCapacity; ++i) {
      std::vector<std::string> f = {"Element " + std::to_string(i)};
      std::vector<std::string> rest = Numbers(51, i);
      f.insert(f.end(), rest.begin(), rest.end());
      elements += Join(f);
    }
    Write(base / "3D_Elements.txt", elements);

    for (const char* list : {"USNames.txt", "brnames.txt", "cdnames.txt", "frnames.txt", "GENames.txt"}) {
      // The first line gives the number of names that follow, so it must change together with the
      // loop's limit.
      std::string names = "999\r\n";
      for (int i = 1; i <= 999; ++i) names += "Name" + std::to_string(i) + "\r\n";
      Write(base / list, names);
    }
    std::string mini = "[DAMAGE_TRIGGER]\r\n";
    // TRIGGER_0 is 40 and TRIGGER_14 is 54, so each key has a value of its own.
    for (int k = 0; k < 15; ++k) mini += "TRIGGER_" + std::to_string(k) + " = " + std::to_string(40 + k) + "\r\n";
    mini += "[WEATHER]\r\nCLEAR = 300\r\nRAIN = 200\r\nLIGHTFOG = 150\r\nHEAVYFOG = 80\r\nNIGHT = 60\r\nSNOW = 180\r\n";
    Write(base / "Mini_data.txt", mini);

    previous_ = fs::current_path();
    // LoadGameDatabase takes no path, so the current directory is what points it at these files.
    // The former one is saved first for the destructor, and the path cache is cleared after the
    // move so that no earlier lookup is reused.
    fs::current_path(root_);
    platform::ClearPathCache();
  }
  // Leaves the temporary directory before deleting it, so the process does not stay in a removed
  // one. The error_code overloads report failure without throwing, which matters in a destructor.
  ~FullDatabase() {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(root_, ec);
  }

 private:
  fs::path root_;
  fs::path previous_;
};

void BM_LoadFullDatabase(benchmark::State& state) {
  setenv("TAVO_HEADLESS", "1", 1);
  // Built before the timed loop, so writing the files is not measured.
  FullDatabase files;
  int diagnostics = 0;
  int boxes = 0;
  platform::SetDebugOutputSink([&diagnostics](const char*) { ++diagnostics; });
  // Counts the box and answers it with OK.
  platform::SetMessageBoxHook([&boxes](const platform::MessageBoxRecord&) {
    ++boxes;
    return IDOK;
  });
  for (auto _ : state) {
    CreateEmptyGameTables();
    LoadGameDatabase();
    benchmark::DoNotOptimize(Group_data_base->rows[0].words[kGroupUnitSlots]);
  }
  // Checked once after the loop: the row counts are those of the last load, while diagnostics and
  // boxes add up over all iterations. SkipWithError does not return, so the clean-up below still
  // runs.
  if (Unit_data_base->count != kUnitTableCapacity || Weapon_data_base->count != kWeaponTableCapacity ||
      Vehicle_data_base->count != kVehicleTableCapacity || Group_data_base->count != kGroupTableCapacity ||
      ElementRowCount != kElementTableCapacity || diagnostics != 0 || boxes != 0)
    state.SkipWithError("the full database did not load cleanly");
  // Must follow the check above, which reads the tables.
  FreeGameTables();
  // Both callbacks hold references to this function's local counters, so they are removed before
  // it returns.
  platform::SetDebugOutputSink(nullptr);
  platform::SetMessageBoxHook(nullptr);
}
BENCHMARK(BM_LoadFullDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
