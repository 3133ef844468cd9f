// The ordering and cancellation rules written out one entry at a time, as the slow and obvious
// reference that the fast list operations must agree with.
#pragma once

#include <vector>

#include "lxinspect/entry_list.h"

namespace lxtest {

// Inserts before the first entry with a greater key (at the end when unsorted).
void InsertOneByOne(std::vector<lxinspect::NameEntry>& list, const lxinspect::NameEntry& entry,
                    lxinspect::SortMode order);

// Each entry of first, in turn, cancels the first equal entry that remains in second.
void CancelOneByOne(std::vector<lxinspect::NameEntry>& first,
                    std::vector<lxinspect::NameEntry>& second, lxinspect::MatchRule rule);

// Names compared with a to z as upper case, byte values otherwise; a prefix sorts first.
bool NameLess(const std::string& a, const std::string& b);

}  // namespace lxtest
