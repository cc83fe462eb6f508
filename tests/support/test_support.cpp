/*
 * Gives tests control over their surroundings through objects that change something when made and
 * undo it when destroyed: a folder, an environment variable, the clock source or the message box
 * hook. The clock and the captured messages live in file-wide variables, so two objects of the
 * same kind share one state, and the first to go removes the hook for both.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/message_box.h"

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brevalon-test-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern's own buffer, so the string must be writable.
  char* made = mkdtemp(pattern.data());
  path_ = made ? made : pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    hadValue_ = true;
    // The text is copied before setenv runs, because that call may invalidate getenv's pointer.
    oldValue_ = old;
  }
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (hadValue_) setenv(name_.c_str(), oldValue_.c_str(), 1);
  else unsetenv(name_.c_str());
}

namespace {
uint32_t gManualNow = 0;
uint32_t ManualSource() { return gManualNow; }
std::vector<CapturedMessage> gMessages;
}  // namespace

ManualClock::ManualClock(uint32_t start) {
  gManualNow = start;
  platform::SetClockSource(ManualSource);
}
ManualClock::~ManualClock() { platform::SetClockSource(nullptr); }
void ManualClock::Set(uint32_t t) { gManualNow = t; }
void ManualClock::Advance(uint32_t ms) { gManualNow += ms; }
uint32_t ManualClock::Now() const { return gManualNow; }

MessageCapture::MessageCapture(int answer) {
  gMessages.clear();
  // The answer is captured by value, since the hook outlives the constructor.
  platform::SetMessageBoxHook([answer](const std::string& text, const std::string& caption, unsigned type) {
    gMessages.push_back({text, caption, type});
    return answer;
  });
}
MessageCapture::~MessageCapture() { platform::SetMessageBoxHook(nullptr); }
const std::vector<CapturedMessage>& MessageCapture::messages() const { return gMessages; }

bool FixFontLanguage(const char* language) { return setenv("FC_LANG", language, 1) == 0; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

}  // namespace testing_support
