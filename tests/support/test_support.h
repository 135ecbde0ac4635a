#pragma once
#include <filesystem>
#include <string>

// A fresh temporary folder that becomes the working folder for the test's lifetime, so every
// case reads and writes its own ./setting.ini.
class ScopedWorkDir {
 public:
  ScopedWorkDir();
  ~ScopedWorkDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// The program-wide capture buffer, hue view and class view, new and black.
void CreateViewBuffers();

// The reference hues of a settings file that names none, in the program-wide settings.
void UseDefaultReferenceHues();

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFileBytes(const std::filesystem::path& path);
