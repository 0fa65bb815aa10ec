/*
 * Cuts a fuzz input into views, copies pieces of it, keeps a scratch file on disk and aborts when
 * a check fails. AsText and SplitFields copy nothing, so their views hold only while the input
 * buffer lives, whereas ExactCopy owns its bytes. A failed Check aborts without running
 * destructors, so a scratch directory then stays on disk.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

ExactCopy::ExactCopy(std::string_view bytes)
    : bytes_(std::make_unique<char[]>(bytes.size())), size_(bytes.size()) {
    std::copy(bytes.begin(), bytes.end(), bytes_.get());
}

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

std::optional<std::vector<std::string_view>> SplitFields(std::string_view input,
                                                         std::size_t count) {
    // With a count of 2, "a\nb\nc\nd" gives "a", "b" and "c\nd"; the last field may be empty.
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t newline = input.find('\n');
        if (newline == std::string_view::npos) {
            return std::nullopt;
        }
        fields.push_back(input.substr(0, newline));
        input.remove_prefix(newline + 1);
    }
    fields.push_back(input);
    return fields;
}

ScratchFile::ScratchFile(std::string_view name) {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "vortalon-fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    dir_ = pattern;
    path_ = (fs::path(dir_) / name).string();
}

ScratchFile::~ScratchFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void ScratchFile::Write(std::string_view bytes) const {
    // The temporary stream is closed, and so flushed, at the end of this statement, before a later
    // Read opens the file.
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchFile::Read() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

std::string WithCase(std::string_view text, char first, char last, int shift) {
    std::string result(text);
    for (char& c : result) {
        if (c >= first && c <= last) {
            c = static_cast<char>(c + shift);
        }
    }
    return result;
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
    return WithCase(text, 'a', 'z', 'A' - 'a');
}

std::string AsciiLower(std::string_view text) {
    return WithCase(text, 'A', 'Z', 'a' - 'A');
}

void Check(bool holds, std::string_view what, std::string_view shown) {
    if (holds) {
        return;
    }
    // A view need not end in a NUL, so the precision bounds what is printed.
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!shown.empty()) {
        std::fprintf(stderr, "  [%.*s]\n", static_cast<int>(shown.size()), shown.data());
    }
    std::abort();
}

}  // namespace fuzz
