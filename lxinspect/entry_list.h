// Name/ordinal records from a module's name tables, kept in table order or sorted stably by
// name or ordinal, and the cancellation of the entries two lists have in common.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lxinspect {

struct NameEntry {
  std::string name;  // the table's bytes as they are
  std::int32_t ordinal = 0;
};

enum class SortMode { Unsorted, ByName, ByOrdinal };

// Byte-wise comparison with a to z taken as upper case (so "_" sorts after the letters); a
// prefix is smaller than the longer name. Negative, zero or positive.
int CompareNames(std::string_view first, std::string_view second);

enum class MatchRule {
  NameIgnoringCase,  // names equal under CompareNames, ordinals not compared
  NameAndOrdinal,    // same ordinal and the very same name bytes
};

// An owning list whose insertion order is fixed when it is made. Entries with equal keys keep
// the order in which they were inserted, exactly as if each were inserted before the first
// entry with a greater key.
class EntryList {
 public:
  explicit EntryList(SortMode order) : order_(order) {}

  void Insert(NameEntry entry);
  // The entries in list order.
  std::span<const NameEntry> Entries() const;
  std::size_t Size() const { return entries_.size(); }

 private:
  friend void CompareEntryLists(EntryList& first, EntryList& second, MatchRule rule);
  void Arrange() const;

  SortMode order_;
  // Sorting is deferred to the first look at the entries; a stable sort of the sorted part
  // followed by the new entries gives the order of one-by-one insertion in O(n log n).
  mutable std::vector<NameEntry> entries_;
  mutable bool arranged_ = true;
};

// Removes the entries common to both lists: each entry of the first list, in order, cancels
// the first remaining equal entry of the second. What remains keeps its order.
void CompareEntryLists(EntryList& first, EntryList& second, MatchRule rule);

}  // namespace lxinspect
