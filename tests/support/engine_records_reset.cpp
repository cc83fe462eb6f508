// Every test of every test program starts and ends with the engine's records
// at their start values, whatever ran before it in the same process: the
// tests pass in any order. Fixtures set only what their test needs on top.
#include <gtest/gtest.h>

#include "core/engine_records.h"

namespace {

class EngineRecordsReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetEngineRecords(); }
  void OnTestEnd(const ::testing::TestInfo&) override { ResetEngineRecords(); }
};

const bool gInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EngineRecordsReset);
  return true;
}();

}  // namespace
