#include "lxinspect/entry_list.h"

#include <algorithm>

namespace lxinspect {
namespace {

unsigned char Folded(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 'a' && value <= 'z' ? static_cast<unsigned char>(value - ('a' - 'A')) : value;
}

bool SameKey(const NameEntry& a, const NameEntry& b, MatchRule rule) {
  return rule == MatchRule::NameIgnoringCase ? CompareNames(a.name, b.name) == 0
                                             : a.ordinal == b.ordinal && a.name == b.name;
}

// FNV-1a over what the rule compares: entries that match have the same hash.
std::uint64_t KeyHash(const NameEntry& entry, MatchRule rule) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 0x100000001B3u;
  };
  if (rule == MatchRule::NameAndOrdinal) {
    for (int shift = 0; shift < 32; shift += 8) {
      mix(static_cast<unsigned char>(static_cast<std::uint32_t>(entry.ordinal) >> shift));
    }
  }
  for (const char byte : entry.name) {
    mix(rule == MatchRule::NameIgnoringCase ? Folded(byte) : static_cast<unsigned char>(byte));
  }
  return hash;
}

// The entries of one list grouped by key in an open-addressing table, so that a look-up costs
// one hash and, as a rule, one comparison.
class KeyGroups {
 public:
  struct Group {
    std::uint64_t hash;
    std::size_t representative;  // an entry of the list with this key
    std::size_t available = 0;   // entries of the list with this key
    std::size_t cancelled = 0;   // of those, the ones taken by the other list
  };

  KeyGroups(const std::vector<NameEntry>& entries, MatchRule rule)
      : entries_(entries), rule_(rule), slots_(SlotCount(entries.size()), kEmpty) {
    groupOf_.reserve(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
      const std::uint64_t hash = KeyHash(entries[index], rule);
      std::size_t& slot = SlotFor(entries[index], hash);
      if (slot == kEmpty) {
        slot = groups_.size();
        groups_.push_back({hash, index});
      }
      ++groups_[slot].available;
      groupOf_.push_back(slot);
    }
  }

  // The group of entries equal to entry, if the list has any.
  Group* Find(const NameEntry& entry) {
    const std::size_t slot = SlotFor(entry, KeyHash(entry, rule_));
    return slot == kEmpty ? nullptr : &groups_[slot];
  }
  Group& GroupOf(std::size_t index) { return groups_[groupOf_[index]]; }

 private:
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

  // A power of two with room to spare, so that probe sequences stay short.
  static std::size_t SlotCount(std::size_t entries) {
    std::size_t count = 16;
    while (count < entries * 2) count *= 2;
    return count;
  }

  std::size_t& SlotFor(const NameEntry& entry, std::uint64_t hash) {
    for (std::size_t position = hash & (slots_.size() - 1);;
         position = (position + 1) & (slots_.size() - 1)) {
      std::size_t& slot = slots_[position];
      if (slot == kEmpty || (groups_[slot].hash == hash &&
                             SameKey(entries_[groups_[slot].representative], entry, rule_))) {
        return slot;
      }
    }
  }

  const std::vector<NameEntry>& entries_;
  MatchRule rule_;
  std::vector<std::size_t> slots_;  // group numbers
  std::vector<Group> groups_;
  std::vector<std::size_t> groupOf_;  // the group of each entry
};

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
  KeyGroups groups(second.entries_, rule);
  std::vector<bool> firstCancelled(first.entries_.size(), false);
  for (std::size_t index = 0; index < first.entries_.size(); ++index) {
    KeyGroups::Group* group = groups.Find(first.entries_[index]);
    if (group == nullptr || group->cancelled == group->available) continue;
    ++group->cancelled;
    firstCancelled[index] = true;
  }
  std::vector<bool> secondCancelled(second.entries_.size(), false);
  for (std::size_t index = 0; index < second.entries_.size(); ++index) {
    KeyGroups::Group& group = groups.GroupOf(index);
    if (group.cancelled == 0) continue;
    --group.cancelled;
    secondCancelled[index] = true;
  }
  RemoveCancelled(first.entries_, firstCancelled);
  RemoveCancelled(second.entries_, secondCancelled);
}

}  // namespace lxinspect
