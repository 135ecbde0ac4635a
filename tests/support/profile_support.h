#pragma once
#include <filesystem>

// Whether this process is refused when it opens a read-only file for writing. The portable
// backend checks the bit itself; under Wine run as root the system lets such a write through,
// so a test of the refusal can only run where the platform enforces it.
bool ReadOnlyFilesRefuseWrites(const std::filesystem::path& readOnlyFile);
