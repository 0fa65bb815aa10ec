#pragma once

#include <string>

namespace windows_test {

// A fresh folder under the user's temporary folder, removed with everything in it when the
// object goes away. Its path is a narrow (ANSI) text ending in a backslash, ready for the
// functions under test.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

  private:
    std::string path_;
};

// Writes `bytes` as the whole content of `file`, and reads a whole file back.
void WriteBytes(const std::string& file, const std::string& bytes);
std::string ReadBytes(const std::string& file);

}  // namespace windows_test
