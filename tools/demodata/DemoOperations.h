#pragma once
// The demo install's operation and campaign: "game\operations\*.opn", an
// operation of three demo battles whose links branch on the outcome, and a
// second of one battle; "game\campaigns\Demo Campaign.cmp" plays the two in
// a row.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demodata/DemoData.h"

namespace demodata {

inline constexpr const char* kDemoOperationFile = "game\\operations\\Demo Operation A.opn";
inline constexpr const char* kDemoSecondOperationFile = "game\\operations\\Demo Operation B.opn";
inline constexpr const char* kDemoCampaignFile = "game\\campaigns\\Demo Campaign.cmp";

// One battle of an operation: its file and the entry that follows each
// outcome level (0 major victory .. 4 major defeat, side 0's view), -1 for
// the end.
struct DemoOperationEntry {
  std::string battleFile;
  std::array<int32_t, 5> links;
};

struct DemoOperationData {
  std::string path;
  std::vector<DemoOperationEntry> entries;
};

// Operation A: the small battle first; a victory leads to the battle on
// the second world, a draw or minor defeat to the full battle, a major
// defeat ends it. Operation B: the battle on the second world alone.
std::vector<DemoOperationData> DemoOperations();
// The operation file's text.
std::string OperationFileText(const DemoOperationData& operation);
// The campaign file's text for the operations, in order.
std::string CampaignFileText(const std::vector<std::string>& operationFiles);

// Writes the operations and the campaign.
bool WriteDemoOperations(const InstallDir& dir);

}  // namespace demodata
