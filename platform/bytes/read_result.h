// What a reader of a layout gives: the value it read, or which table of the bytes it refused
// and why. The texts are for tests and diagnostics; no user sees them.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace byteio {

struct Refusal {
  std::string_view table;   // the record or table whose read failed, e.g. "dialog item"
  std::string_view reason;  // what was wrong with it, e.g. "runs past the end"
};

template <typename T>
class ReadResult {
 public:
  ReadResult(T value) : value_(std::move(value)) {}
  ReadResult(Refusal refusal) : refusal_(refusal) {}

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Meaningful only when there is no value.
  const Refusal& refusal() const { return refusal_; }

 private:
  std::optional<T> value_;
  Refusal refusal_{};
};

}  // namespace byteio
