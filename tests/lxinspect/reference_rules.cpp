/*
 * Slow reference forms of the list rules, worked one entry at a time so the fast list operations
 * can be checked against them. InsertOneByOne finds its place with Greater, which uses NameLess
 * for name order and the ordinal otherwise. CancelOneByOne pairs entries with Equal, which
 * compares upper-cased names alone or the exact ordinal and name together. Upper is the single
 * case rule both paths share.
 */
#include "tests/lxinspect/reference_rules.h"

#include <algorithm>

namespace lxtest {
namespace {

using lxinspect::MatchRule;
using lxinspect::NameEntry;
using lxinspect::SortMode;

// Written apart from the reader's comparison on purpose: a second opinion.
std::string Upper(const std::string& name) {
  std::string upper = name;
  for (char& byte : upper) {
    // Only ASCII a to z change: 'a' (0x61) minus 32 gives 'A' (0x41). Every other byte, including
    // those above 0x7F, stays as it is.
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 32);
  }
  return upper;
}

// Strictly greater, so an equal key returns false: with ordinals 3 and 3 a new entry goes after
// the equal ones already listed, and insertion keeps arrival order among ties.
bool Greater(const NameEntry& listed, const NameEntry& entry, SortMode order) {
  return order == SortMode::ByName ? NameLess(entry.name, listed.name)
                                   : listed.ordinal > entry.ordinal;
}

// Under NameIgnoringCase the ordinal plays no part, so "Open" 1 and "OPEN" 7 are equal; under any
// other rule both the ordinal and the exact name must match.
bool Equal(const NameEntry& a, const NameEntry& b, MatchRule rule) {
  return rule == MatchRule::NameIgnoringCase ? Upper(a.name) == Upper(b.name)
                                             : a.ordinal == b.ordinal && a.name == b.name;
}

}  // namespace

bool NameLess(const std::string& a, const std::string& b) {
  const std::string left = Upper(a);
  const std::string right = Upper(b);
  // std::string compares char_traits<char>, which compares as unsigned char.
  return left < right;
}

void InsertOneByOne(std::vector<NameEntry>& list, const NameEntry& entry, SortMode order) {
  auto position = list.end();
  // Unsorted leaves position at end(), so the entry is appended.
  if (order != SortMode::Unsorted) {
    position = std::find_if(list.begin(), list.end(),
                            [&](const NameEntry& listed) { return Greater(listed, entry, order); });
  }
  list.insert(position, entry);
}

void CancelOneByOne(std::vector<NameEntry>& first, std::vector<NameEntry>& second, MatchRule rule) {
  // index advances only when nothing matched; after an erase the next entry slides into the same
  // index, so it is checked without an increment.
  for (std::size_t index = 0; index < first.size();) {
    const auto match = std::find_if(second.begin(), second.end(), [&](const NameEntry& other) {
      return Equal(first[index], other, rule);
    });
    if (match == second.end()) {
      ++index;
    } else {
      // Only the first equal entry of second is removed, so duplicates stay for later entries:
      // first {PMWIN, PMWIN} against second {pmwin} leaves one PMWIN in first.
      second.erase(match);
      first.erase(first.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
}

}  // namespace lxtest
