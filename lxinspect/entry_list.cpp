#include "entry_list.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace lxinspect {
namespace {

unsigned char Folded(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 'a' && value <= 'z' ? static_cast<unsigned char>(value - ('a' - 'A')) : value;
}

// Two entries are equal under a rule exactly when their keys are equal.
std::string MatchKey(const NameEntry& entry, MatchRule rule) {
  if (rule == MatchRule::NameIgnoringCase) {
    std::string key(entry.name.size(), '\0');
    std::transform(entry.name.begin(), entry.name.end(), key.begin(),
                   [](char byte) { return static_cast<char>(Folded(byte)); });
    return key;
  }
  std::string key(sizeof entry.ordinal, '\0');
  std::memcpy(key.data(), &entry.ordinal, sizeof entry.ordinal);
  return key + entry.name;
}

// Drops the entries marked in cancelled, keeping the order of the rest.
void RemoveCancelled(std::vector<NameEntry>& entries, const std::vector<bool>& cancelled) {
  std::size_t kept = 0;
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (cancelled[index]) continue;
    // A string moved onto itself would be left empty.
    if (kept != index) entries[kept] = std::move(entries[index]);
    ++kept;
  }
  entries.resize(kept);
}

}  // namespace

int CompareNames(std::string_view first, std::string_view second) {
  const std::size_t common = std::min(first.size(), second.size());
  for (std::size_t index = 0; index < common; ++index) {
    const unsigned char left = Folded(first[index]);
    const unsigned char right = Folded(second[index]);
    if (left != right) return left < right ? -1 : 1;
  }
  if (first.size() == second.size()) return 0;
  return first.size() < second.size() ? -1 : 1;
}

void EntryList::Insert(NameEntry entry) {
  entries_.push_back(std::move(entry));
  if (order_ != SortMode::Unsorted) arranged_ = false;
}

std::span<const NameEntry> EntryList::Entries() const {
  Arrange();
  return entries_;
}

void EntryList::Arrange() const {
  if (arranged_) return;
  if (order_ == SortMode::ByName) {
    std::stable_sort(entries_.begin(), entries_.end(), [](const NameEntry& a, const NameEntry& b) {
      return CompareNames(a.name, b.name) < 0;
    });
  } else {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const NameEntry& a, const NameEntry& b) { return a.ordinal < b.ordinal; });
  }
  arranged_ = true;
}

void CompareEntryLists(EntryList& first, EntryList& second, MatchRule rule) {
  first.Arrange();
  second.Arrange();
  // Within one key, the n-th entry of the first list cancels the n-th of the second, up to
  // the smaller count: the same pairs as searching the second list for each entry in turn.
  struct Tally {
    std::size_t available = 0;  // entries of the second list with this key
    std::size_t cancelled = 0;  // of those, the ones taken by entries of the first list
  };
  std::unordered_map<std::string, Tally> tallies;
  std::vector<std::string> secondKeys;
  secondKeys.reserve(second.entries_.size());
  for (const NameEntry& entry : second.entries_) {
    secondKeys.push_back(MatchKey(entry, rule));
    ++tallies[secondKeys.back()].available;
  }
  std::vector<bool> firstCancelled(first.entries_.size(), false);
  for (std::size_t index = 0; index < first.entries_.size(); ++index) {
    const auto found = tallies.find(MatchKey(first.entries_[index], rule));
    if (found == tallies.end() || found->second.cancelled == found->second.available) continue;
    ++found->second.cancelled;
    firstCancelled[index] = true;
  }
  std::vector<bool> secondCancelled(second.entries_.size(), false);
  for (std::size_t index = 0; index < secondKeys.size(); ++index) {
    Tally& tally = tallies.find(secondKeys[index])->second;
    if (tally.cancelled == 0) continue;
    --tally.cancelled;
    secondCancelled[index] = true;
  }
  RemoveCancelled(first.entries_, firstCancelled);
  RemoveCancelled(second.entries_, secondCancelled);
}

}  // namespace lxinspect
