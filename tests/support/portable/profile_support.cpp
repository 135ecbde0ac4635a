#include "support/profile_support.h"

bool ReadOnlyFilesRefuseWrites(const std::filesystem::path&) { return true; }
