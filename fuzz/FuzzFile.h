/*
 * Turns a byte buffer into a file on disk and hands back its path. The directory is made on first
 * use and reused for the rest of the process; a failure to create or write aborts.
 */
#pragma once

// Loaders that read a path get the fuzzer's bytes through one private file per process.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fg::fuzz {

inline const std::filesystem::path& ScratchDirectory() {
    static const std::filesystem::path directory = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "floeguard-fuzz.XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern holds the real directory name
        // afterwards.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return directory;
}

inline std::filesystem::path WriteScratchFile(const char* name, const std::uint8_t* data,
                                              std::size_t size) {
    std::filesystem::path file = ScratchDirectory() / name;
    // Truncation stops the tail of a longer earlier input from surviving.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
    return file;
}

}  // namespace fg::fuzz
