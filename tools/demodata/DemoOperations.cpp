/*
 * Builds the demo operations as data, turns each into sectioned text and writes it to its own
 * file, then writes a campaign file listing their paths in the same order.
 */
#include "tools/demodata/DemoOperations.h"

#include "tools/demodata/DemoBattleFiles.h"

namespace demodata {

std::vector<DemoOperationData> DemoOperations() {
  DemoOperationData first;
  first.path = kDemoOperationFile;
  // Links are positions in this list, so reordering entries means renumbering them: outcome 3 of
  // entry 0 leads to entry 2, where a victory leads back to entry 1.
  first.entries = {
      {kDemoSmallBattleFile, {1, 1, 2, 2, -1}},
      {kDemoSecondWorldBattleFile, {-1, -1, -1, -1, -1}},
      {kDemoFullBattleFile, {1, 1, -1, -1, -1}},
  };
  DemoOperationData second;
  second.path = kDemoSecondOperationFile;
  second.entries = {{kDemoSecondWorldBattleFile, {-1, -1, -1, -1, -1}}};
  return {first, second};
}

std::string OperationFileText(const DemoOperationData& operation) {
  // With no entries the text is this header alone, with a count of 0.
  std::string t = "[BATTLES]\nNUMBER_OF_BATTLES = " + std::to_string(operation.entries.size()) + "\n";
  for (size_t i = 0; i < operation.entries.size(); ++i) {
    const DemoOperationEntry& entry = operation.entries[i];
    t += "\n[BATTLE_" + std::to_string(i) + "]\n";
    t += "FILENAME = \"" + entry.battleFile + "\"\n";
    for (size_t k = 0; k < entry.links.size(); ++k) {
      t += "LINK_" + std::to_string(k) + " = " + std::to_string(entry.links[k]) + "\n";
    }
  }
  return t;
}

std::string CampaignFileText(const std::vector<std::string>& operationFiles) {
  std::string t = "[OPERATIONS]\nNUMBER_OF_OPERATIONS = " + std::to_string(operationFiles.size()) + "\n";
  for (size_t i = 0; i < operationFiles.size(); ++i) {
    t += "OPERATION_" + std::to_string(i) + " = \"" + operationFiles[i] + "\"\n";
  }
  return t;
}

bool WriteDemoOperations(const InstallDir& dir) {
  bool ok = true;
  std::vector<std::string> files;
  for (const DemoOperationData& operation : DemoOperations()) {
    // The write stands left of && so that an earlier failure doesn't skip it; the campaign lists
    // the path either way.
    ok = dir.WriteText(InstallRelativePath(operation.path.c_str()), OperationFileText(operation)) && ok;
    files.push_back(operation.path);
  }
  ok = dir.WriteText(InstallRelativePath(kDemoCampaignFile), CampaignFileText(files)) && ok;
  return ok;
}

}  // namespace demodata
