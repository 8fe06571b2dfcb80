#include "platform/os/WholeFile.h"

#include <cstdio>
#include <memory>
#include <system_error>

namespace fg {

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, CloseFile> in(std::fopen(file.c_str(), "rb"));
    if (!in) {
        return std::nullopt;
    }
    // Sized from the start and filled by as few reads as the file allows: in the browser each
    // read from a worker thread waits for the page's main thread to serve it.
    std::error_code error;
    std::uintmax_t expected = std::filesystem::file_size(file, error);
    std::string data(error ? 0 : expected + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == data.size()) {
            data.resize(data.size() * 2 + 4096);  // grown since it was measured, or no size
        }
        std::size_t got = std::fread(data.data() + filled, 1, data.size() - filled, in.get());
        filled += got;
        if (got == 0 || filled < data.size()) {
            if (std::ferror(in.get()) != 0) {
                return std::nullopt;
            }
            if (std::feof(in.get()) != 0) {
                break;
            }
        }
    }
    data.resize(filled);
    return data;
}

}  // namespace fg
