/*
 * Keeps the capture program's path up to its last slash or backslash and appends the selector's
 * file name.
 */
#include "capture/selector_launch.h"

#include "common/program_ids.h"

std::string SelectorProgramPath(const std::string& captureProgramPath) {
  size_t slash = captureProgramPath.find_last_of("\\/");
  std::string folder =
      slash == std::string::npos ? std::string() : captureProgramPath.substr(0, slash + 1);
  return folder + kSelectorProgramFile;
}
