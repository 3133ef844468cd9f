// The places report text goes to: the program's screen (standard output here), a report file,
// or memory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os2/os2def.h"

namespace lxinspect {

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void Flush() = 0;
  // Whether any write so far was lost.
  virtual bool Failed() const = 0;
};

// Standard output or standard error.
class StreamOutput final : public TextOutput {
 public:
  explicit StreamOutput(std::FILE* stream) : stream_(stream) {}
  void Write(std::string_view text) override;
  void Flush() override;
  bool Failed() const override;

 private:
  std::FILE* stream_;
};

class StringOutput final : public TextOutput {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  void Flush() override {}
  bool Failed() const override { return false; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// A report file, created or emptied when made; written in blocks, closed when destroyed.
class ReportFile final : public TextOutput {
 public:
  // Nothing when the file cannot be created.
  static std::unique_ptr<ReportFile> Create(const std::string& path);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile() override;

  void Write(std::string_view text) override;
  void Flush() override;
  bool Failed() const override { return failed_; }

 private:
  explicit ReportFile(HFILE handle) : handle_(handle) {}

  HFILE handle_;
  std::string pending_;
  bool failed_ = false;
};

}  // namespace lxinspect
