// Two programs replacing one registration file at once: whatever the timing, the file always
// reads back whole as the records of one write that reported success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "registry/registration_file.h"
#include "tests/registry/record_fixtures.h"
#include "tests/registry/registration_bytes.h"
#include "tests/support/temp_dir.h"

namespace quorvex {
namespace {

using namespace registration_bytes;
using record_fixtures::MakeRecord;
using testing_support::TempDir;

constexpr int kRounds = 100;

// Writer w's list of round r: w + 2 records, each tagged with the writer and the round, so that
// a file mixed from two writes or two rounds is told at once.
std::string Tag(int writer, int round) {
  return "W" + std::to_string(writer) + "R" + std::to_string(round);
}

PluginList ListOf(int writer, int round) {
  PluginList list;
  for (int index = 0; index < writer + 2; ++index)
    list.push_back(MakeRecord(FullRecord(Tag(writer, round))));
  return list;
}

const Text& Version(const PluginRecord& record) {
  return record.Description(DescriptionField::ProductVersion);
}

// The tag of a file read whole whose records all belong to one write of the right size; empty
// otherwise.
std::string WholeWriteIn(const PluginList& list) {
  if (list.empty() || !Version(*list.front())) return "";
  std::string tag = Version(*list.front())->substr(std::string("ProductVersion").size());
  int writer = tag.size() > 1 ? tag[1] - '0' : -1;
  if (int(list.size()) != writer + 2) return "";
  for (const auto& record : list) {
    if (Version(*record) != "ProductVersion" + tag) return "";
  }
  return tag;
}

// Runs fn in a child process that reports through a pipe, one line per event.
pid_t Spawn(int (&pipeEnds)[2], const std::function<void(FILE*)>& fn) {
  if (pipe(pipeEnds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    FILE* out = fdopen(pipeEnds[1], "w");
    fn(out);
    fclose(out);
    _exit(0);
  }
  close(pipeEnds[1]);
  return child;
}

std::vector<std::string> Lines(int descriptor) {
  std::vector<std::string> lines;
  FILE* in = fdopen(descriptor, "r");
  char line[256];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    lines.push_back(text);
  }
  fclose(in);
  return lines;
}

TEST(RegistrationWritersTest, TwoWritersNeverLeaveATornFileOrAFalseSuccess) {
  TempDir directory;
  std::string path = directory.File("QUORVEX.REG");
  ASSERT_TRUE(WriteRegistration(path, ListOf(0, 0)));
  int writerPipes[2][2];
  pid_t writers[2];
  for (int writer = 0; writer < 2; ++writer) {
    writers[writer] = Spawn(writerPipes[writer], [&](FILE* out) {
      for (int round = 1; round <= kRounds; ++round) {
        bool written = WriteRegistration(path, ListOf(writer, round));
        std::fprintf(out, "%s %s\n", Tag(writer, round).c_str(), written ? "ok" : "failed");
        std::fflush(out);
      }
    });
    ASSERT_GT(writers[writer], 0);
  }
  // A third program reads the file while they write.
  int readerPipe[2];
  pid_t reader = Spawn(readerPipe, [&](FILE* out) {
    for (int read = 0; read < 2 * kRounds; ++read) {
      PluginList list;
      RegistrationReadResult result = ReadRegistrationFile(path, list, nullptr);
      std::string tag = WholeWriteIn(list);
      // Only a file kept busy by the writers may go unread; a damaged one is torn.
      if (result == RegistrationReadResult::kCannotOpen) tag = "busy";
      if (result != RegistrationReadResult::kRead && tag != "busy") tag = "torn";
      std::fprintf(out, "%s\n", tag.empty() ? "torn" : tag.c_str());
      std::fflush(out);
    }
  });
  ASSERT_GT(reader, 0);

  std::set<std::string> succeeded = {Tag(0, 0)};
  int failures = 0;
  for (int writer = 0; writer < 2; ++writer) {
    std::vector<std::string> lines = Lines(writerPipes[writer][0]);
    EXPECT_EQ(lines.size(), size_t(kRounds)) << "writer " << writer << " did not finish";
    int landed = 0;
    for (const std::string& line : lines) {
      size_t space = line.find(' ');
      if (line.substr(space + 1) == "ok") {
        succeeded.insert(line.substr(0, space));
        ++landed;
      } else {
        ++failures;
      }
    }
    // Serialised writers take turns: each gets through now and then.
    EXPECT_GT(landed, 0) << "writer " << writer << " never wrote";
  }
  std::vector<std::string> seen = Lines(readerPipe[0]);
  for (pid_t child : {writers[0], writers[1], reader}) {
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(seen.size(), size_t(2 * kRounds));
  EXPECT_LT(std::count(seen.begin(), seen.end(), "busy"), std::ptrdiff_t(seen.size()))
      << "the reader never read the file";
  for (const std::string& tag : seen) {
    SCOPED_TRACE(tag);
    // A reader may wait in vain while writers keep the file busy, but never sees a torn file
    // or one whose writer said it failed.
    if (tag == "busy") continue;
    EXPECT_TRUE(succeeded.count(tag) == 1);
  }
  PluginList final;
  ASSERT_TRUE(ReadRegistration(path, final, nullptr));
  std::string last = WholeWriteIn(final);
  EXPECT_EQ(succeeded.count(last), 1u) << "the file holds " << last;
  std::printf("%d of %d writes reported failure\n", failures, 2 * kRounds);
}

}  // namespace
}  // namespace quorvex
