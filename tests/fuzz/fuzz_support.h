#pragma once

// Helpers shared by the fuzz targets: exact-size copies of the input, splitting the input into
// fields, and failing loudly so that libFuzzer keeps the input.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A copy of some bytes in a heap block of exactly their size, so that AddressSanitizer catches
// a read even one byte past their end (libFuzzer's own buffer holds the whole input).
class ExactCopy {
  public:
    explicit ExactCopy(std::string_view bytes);

    std::string_view view() const { return {bytes_.get(), size_}; }
    operator std::string_view() const { return view(); }

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

std::string_view AsText(const std::uint8_t* data, std::size_t size);

// The first `count` lines of `input` (without their "\n"), followed by everything after them as
// one last field; nothing when the input has fewer lines.
std::optional<std::vector<std::string_view>> SplitFields(std::string_view input, std::size_t count);

// A file of this process, in a fresh directory under the temporary directory that is removed
// when the process ends normally. Fuzz targets that read files write each input into it.
class ScratchFile {
  public:
    explicit ScratchFile(std::string_view name);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }
    void Write(std::string_view bytes) const;
    std::string Read() const;

  private:
    std::string dir_;
    std::string path_;
};

// ASCII letters in one case, every other byte unchanged.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// Aborts with `what` and the shown bytes when `holds` is false.
void Check(bool holds, std::string_view what, std::string_view shown = {});

}  // namespace fuzz
