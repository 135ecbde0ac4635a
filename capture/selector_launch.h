#pragma once
#include <string>

// The selector program beside the capture tool's own program file. Starting it by bare name
// would let a file of that name in the working folder or on the search path run instead.
std::string SelectorProgramPath(const std::string& captureProgramPath);
