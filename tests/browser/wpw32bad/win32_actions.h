// The Win32 calls the misbehaving plug-in makes, apart from the NPAPI, whose declarations clash
// with the system's own headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wpw32bad {

// Starts the command line as a process of its own; its process id, or 0.
std::uint32_t StartProcess(const char* commandLine);

// Runs work(argument) on a new thread and waits for it to end.
void RunOnOwnThread(void (*work)(void*), void* argument);

// Commits and touches bytes of fresh memory; false when the system refuses them.
bool CommitMemory(std::size_t bytes);

}  // namespace wpw32bad
