#include "support/child_process.h"

bool SlotsReachOtherProcesses() { return false; }

int RunCurrentTestInChild(const std::string&, const std::string&) { return -1; }
