// EntryList ordering and CompareEntryLists, against the one-by-one rules they must reproduce.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lxinspect/entry_list.h"
#include "tests/lxinspect/reference_rules.h"

namespace {

using lxinspect::EntryList;
using lxinspect::MatchRule;
using lxinspect::NameEntry;
using lxinspect::SortMode;

// Takes only the names, in list order, so orderings can be checked without the ordinals.
std::vector<std::string> NamesOf(const EntryList& list) {
  std::vector<std::string> names;
  for (const NameEntry& entry : list.Entries()) names.push_back(entry.name);
  return names;
}

// Inserts the entries one at a time in table order, as the tool fills its lists.
EntryList ListOf(SortMode order, const std::vector<NameEntry>& entries) {
  EntryList list(order);
  for (const NameEntry& entry : entries) list.Insert(entry);
  return list;
}

// Letters are folded to capitals before comparing, which puts '[' (0x5B) and '_' (0x5F) after
// every letter. The byte 0xE4 sorts after all of them, so bytes compare as unsigned.
TEST(EntryList, ByNameFoldsLettersKeepsEqualNamesInTableOrderAndPutsUnderscoreLast) {
  const EntryList list = ListOf(SortMode::ByName, {{"beta", 1},
                                                   {"Alpha", 2},
                                                   {"_under", 3},
                                                   {"ALPHA", 4},
                                                   {"alpha2", 5},
                                                   {"Zed", 6},
                                                   {"a", 7},
                                                   {"\xE4rger", 8},
                                                   {"", 9},
                                                   {"[x", 10}});
  // Folded: A < ALPHA = ALPHA < ALPHA2 < BETA < ZED < [X < _UNDER < 0xE4...; "" first.
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"", "a", "Alpha", "ALPHA", "alpha2", "beta",
                                                     "Zed", "[x", "_under", "\xE4rger"}));
}

// Ordinals compare as signed values, so -1 comes first. Equal ordinals keep insertion order: "a"
// before "e", and "c" before "d".
TEST(EntryList, ByOrdinalKeepsEqualOrdinalsInTableOrder) {
  const EntryList list =
      ListOf(SortMode::ByOrdinal, {{"c", 3}, {"a", 1}, {"d", 3}, {"b", 2}, {"e", 1}, {"z", -1}});
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"z", "a", "e", "b", "c", "d"}));
}

// Without sorting, duplicate names and ordinals are all kept where they were inserted.
TEST(EntryList, UnsortedKeepsTableOrder) {
  const EntryList list = ListOf(SortMode::Unsorted, {{"b", 2}, {"a", 1}, {"c", 0}, {"a", 0}});
  EXPECT_EQ(NamesOf(list), (std::vector<std::string>{"b", "a", "c", "a"}));
}

// Names are 0 to 3 characters long and ordinals 0 to 4, so empty names and ties in both keys occur
// often.
std::vector<NameEntry> RandomEntries(std::mt19937& random, std::size_t count) {
  // Few letters in both cases, so that equal keys are common.
  static constexpr char kLetters[] = "aAbB_";
  std::vector<NameEntry> entries;
  for (std::size_t index = 0; index < count; ++index) {
    std::string name(random() % 4, ' ');
    for (char& letter : name) letter = kLetters[random() % 5];
    entries.push_back({name, static_cast<std::int32_t>(random() % 5)});
  }
  return entries;
}

// The size is asserted first, so the loop never indexes past the end of either side.
void ExpectSameEntries(const EntryList& list, const std::vector<NameEntry>& expected) {
  ASSERT_EQ(list.Size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(list.Entries()[index].name, expected[index].name) << "index " << index;
    EXPECT_EQ(list.Entries()[index].ordinal, expected[index].ordinal) << "index " << index;
  }
}

// The fixed seed makes every round repeat exactly. Each order is compared with the reference
// insertion from reference_rules after each of three batches.
TEST(EntryList, InsertionGivesTheOrderOfOneByOneInsertion) {
  std::mt19937 random(17);
  for (const SortMode order : {SortMode::Unsorted, SortMode::ByName, SortMode::ByOrdinal}) {
    for (int round = 0; round < 50; ++round) {
      SCOPED_TRACE(testing::Message() << "order " << static_cast<int>(order) << " round " << round);
      EntryList list(order);
      std::vector<NameEntry> expected;
      // Looking at the list between insertions must not change where later entries go.
      for (int batch = 0; batch < 3; ++batch) {
        for (const NameEntry& entry : RandomEntries(random, random() % 30)) {
          list.Insert(entry);
          lxtest::InsertOneByOne(expected, entry, order);
        }
        ExpectSameEntries(list, expected);
      }
    }
  }
}

// The reference cancels entry by entry on copies, and CompareEntryLists must leave both real lists
// in exactly that state.
TEST(CompareEntryLists, CancelsLikeSearchingTheSecondListForEachEntryInTurn) {
  std::mt19937 random(29);
  for (const MatchRule rule : {MatchRule::NameIgnoringCase, MatchRule::NameAndOrdinal}) {
    for (const SortMode order : {SortMode::Unsorted, SortMode::ByName, SortMode::ByOrdinal}) {
      for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(rule) << " order "
                                        << static_cast<int>(order) << " round " << round);
        EntryList first = ListOf(order, RandomEntries(random, random() % 40));
        EntryList second = ListOf(order, RandomEntries(random, random() % 40));
        // Copies are taken before the call, because CompareEntryLists removes entries from both
        // lists in place.
        std::vector<NameEntry> expectedFirst(first.Entries().begin(), first.Entries().end());
        std::vector<NameEntry> expectedSecond(second.Entries().begin(), second.Entries().end());
        lxtest::CancelOneByOne(expectedFirst, expectedSecond, rule);
        lxinspect::CompareEntryLists(first, second, rule);
        ExpectSameEntries(first, expectedFirst);
        ExpectSameEntries(second, expectedSecond);
      }
    }
  }
}

// The single "Twice" in second cancels the first "Twice" in first. The survivors ["Other",
// "Twice"] show that the later duplicate is the one left.
TEST(CompareEntryLists, EachEntryCancelsAtMostOneOther) {
  EntryList first = ListOf(SortMode::Unsorted, {{"Twice", 1}, {"Other", 2}, {"Twice", 1}});
  EntryList second = ListOf(SortMode::Unsorted, {{"Twice", 1}, {"New", 3}});
  lxinspect::CompareEntryLists(first, second, MatchRule::NameAndOrdinal);
  EXPECT_EQ(NamesOf(first), (std::vector<std::string>{"Other", "Twice"}));
  EXPECT_EQ(NamesOf(second), (std::vector<std::string>{"New"}));
}

TEST(CompareEntryLists, RulesDifferInLetterCaseAndOrdinals) {
  struct Case {
    const char* name;
    MatchRule rule;
    NameEntry first;
    NameEntry second;
    bool cancelled;
  };
  // NameIgnoringCase ignores both letter case and ordinals, while NameAndOrdinal needs the exact
  // name and the same ordinal.
  const Case cases[] = {
      {"module names in another case",
       MatchRule::NameIgnoringCase,
       {"doscalls", 0},
       {"DOSCALLS", 0},
       true},
      {"module names ignore ordinals",
       MatchRule::NameIgnoringCase,
       {"PMWIN", 1},
       {"PMWIN", 2},
       true},
      {"exports in another case", MatchRule::NameAndOrdinal, {"Init", 1}, {"INIT", 1}, false},
      {"exports with a new ordinal", MatchRule::NameAndOrdinal, {"Init", 1}, {"Init", 2}, false},
      {"same export", MatchRule::NameAndOrdinal, {"Init", 1}, {"Init", 1}, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EntryList first = ListOf(SortMode::Unsorted, {test.first});
    EntryList second = ListOf(SortMode::Unsorted, {test.second});
    lxinspect::CompareEntryLists(first, second, test.rule);
    // Cancelling removes the entry from both sides at once, so both lists end up with 0 entries or
    // both with 1.
    EXPECT_EQ(first.Size(), test.cancelled ? 0u : 1u);
    EXPECT_EQ(second.Size(), test.cancelled ? 0u : 1u);
  }
}

}  // namespace
