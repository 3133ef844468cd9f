// The least a PE finder must do: visit every file of a tree, open it, read its first 64 bytes
// and close it. Surpen's sweep is measured against this.
#pragma once

#include <cstddef>
#include <string>

namespace pefind_bench {

// Reads the first bytes of every regular file below root; returns how many files it read. Each
// file is opened by its full path.
std::size_t ReadFirstBytesOfEveryFile(const std::string& root);
// The same, each file opened relative to the descriptor of the directory just listed (openat),
// which spares the kernel the walk along the path: the lower floor.
std::size_t ReadFirstBytesOfEveryFileAt(const std::string& root);

}  // namespace pefind_bench
