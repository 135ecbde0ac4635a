#pragma once
// What tests reach inside the platform layer for; the programs never call these.
#include <cstdint>
#include <functional>
#include <string>

// The steps of a file replacement (FileReplace), and a hook called before each with the
// target's path. A hook that returns false makes that step fail as a full disk or a held file
// would; null takes the hook away.
enum class FileReplaceStep { Create, Write, Flush, Place };
void SetFileReplaceHook(std::function<bool(FileReplaceStep step, const std::string& path)> hook);

// How many times the INI text has been parsed in this process, for tests that count a save's
// parses.
uint64_t ProfileParseCount();
