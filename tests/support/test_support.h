// Helpers shared by the tests: temporary folders, environment overrides, a
// clock the test drives and captured message boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temp folder, removed with its contents
// when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sets an environment variable for the object's lifetime (nullptr unsets).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool hadValue_ = false;
  std::string oldValue_;
};

// While it lives, platform::TimeGetTime returns now, which the test moves.
class ManualClock {
 public:
  explicit ManualClock(uint32_t start = 100000);
  ~ManualClock();
  void Set(uint32_t t);
  void Advance(uint32_t ms);
  uint32_t Now() const;
};

struct CapturedMessage {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  unsigned type;
};

// While it lives, message boxes are recorded instead of shown and answered
// with `answer`.
class MessageCapture {
 public:
  explicit MessageCapture(int answer = 1);
  ~MessageCapture();
  const std::vector<CapturedMessage>& messages() const;
};

// Face names: fontconfig names each face in the language of the locale
// ("IPAゴシック" under ja_JP) and reads that language once per process. A
// test program whose tests compare face names fixes the language before its
// first test: `const bool kFontNames = testing_support::FixFontLanguage("en");`
// at namespace scope.
bool FixFontLanguage(const char* language);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

}  // namespace testing_support
