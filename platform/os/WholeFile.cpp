/*
 * Reads a file unconverted, in binary mode, into one string; an empty file gives an empty string,
 * not nothing.
 */
#include "platform/os/WholeFile.h"

#include <fstream>
#include <iterator>

namespace fg {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return data;
}

}  // namespace fg
