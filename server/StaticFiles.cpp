/*
 * Turns a GET target into a file's bytes and the response headers for it. Find has the target
 * reduced to a relative path whose segments are checked one by one, then looks for a compressed
 * copy the client accepts, and reads the plain file only when no copy was used. Content type and
 * cache lifetime are judged from the requested name, not the copy's, so a .wasm.br body still goes
 * out as application/wasm. File contents are not kept in memory: each call reads the disk again.
 */
#include "server/StaticFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fg::server {

namespace {

constexpr std::string_view kYear = "public, max-age=31536000, immutable";
// At least this many hex digits make a name part a content hash, not a word.
constexpr std::size_t kHashDigits = 8;

// Refusing a leading dot rules out "." and ".." along with hidden files. A percent sign is not an
// allowed character, so encoded names are refused rather than decoded.
bool PlainSegment(std::string_view segment) {
    // No empty, hidden or parent segments; letters, digits and . _ - only.
    return !segment.empty() && segment.front() != '.' &&
           std::all_of(segment.begin(), segment.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' ||
                      c == '-';
           });
}

// The path under the root a target names, or nothing when it is not a plain one.
std::optional<std::string> RelativePath(std::string_view target) {
    // The query and fragment play no part in the lookup: "/assets/app.js?v=2" gives
    // "assets/app.js", and "/docs/" gives "docs/index.html".
    std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    std::string relative(path.substr(1));
    if (relative.empty() || relative.back() == '/') {
        relative += "index.html";
    }
    // "/a//b" fails here on its empty middle segment. The last segment's end is clamped to the
    // size, so `start` becomes size + 1 and the loop stops.
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t slash = std::min(relative.find('/', start), relative.size());
        if (!PlainSegment(std::string_view(relative).substr(start, slash - start))) {
            return std::nullopt;
        }
        start = slash + 1;
    }
    return relative;
}

// Whether an Accept-Encoding header lists `coding` without refusing it (q=0).
bool Accepts(std::string_view header, std::string_view coding) {
    for (std::size_t start = 0; start < header.size();) {
        std::size_t comma = std::min(header.find(',', start), header.size());
        std::string_view item = header.substr(start, comma - start);
        start = comma + 1;
        std::size_t begin = item.find_first_not_of(' ');
        if (begin == std::string_view::npos) {
            continue;
        }
        item.remove_prefix(begin);
        std::string_view name = item.substr(0, item.find_first_of("; "));
        if (name == coding) {
            std::string_view rest = item.substr(name.size());
            rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
            // In ";q=0.000" only zeros and dots follow from position 4, so the coding is refused;
            // in ";q=0.5" the 5 is found and the coding is accepted.
            return !(rest.starts_with(";q=0") &&
                     rest.find_first_not_of("0.", 4) == std::string_view::npos);
        }
    }
    return false;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload gives false for a missing file instead of throwing. Directories are
    // turned away here because opening one as a stream can succeed on some platforms.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string_view ContentTypeOf(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // The order of the table does not matter, since no listed extension is the ending of another:
    // "a.json" does not end with ".js".
    for (auto [extension, type] : kTypes) {
        if (name.ends_with(extension)) {
            return type;
        }
    }
    return "application/octet-stream";
}

bool IsContentHashed(std::string_view name) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    name = name.substr(name.rfind('/') + 1);
    // A part between two dots, all hex digits.
    for (std::size_t dot = name.find('.'); dot != std::string_view::npos;) {
        // "game.0a1b2c3d.js" has an eight-digit part and counts; "game.min.js" offers only "min",
        // and "game.js" has no second dot, so neither does.
        std::size_t next = name.find('.', dot + 1);
        if (next == std::string_view::npos) {
            break;
        }
        std::string_view part = name.substr(dot + 1, next - dot - 1);
        if (part.size() >= kHashDigits && std::all_of(part.begin(), part.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            })) {
            return true;
        }
        dot = next;
    }
    return false;
}

StaticFiles::StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<StaticFile> StaticFiles::Find(std::string_view target,
                                            std::string_view acceptEncoding) const {
    std::optional<std::string> relative = RelativePath(target);
    if (!relative) {
        return std::nullopt;
    }
    const std::filesystem::path path = root_ / *relative;
    StaticFile file;
    file.headers.emplace_back("Content-Type", ContentTypeOf(*relative));
    bool compressedCopies = false;
    // Brotli is tried first, so it wins when the client takes both, whatever their q values.
    for (auto [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        std::filesystem::path copy = path;
        copy += suffix;
        std::error_code error;
        if (!std::filesystem::is_regular_file(copy, error)) {
            continue;
        }
        // Set even when this client refuses the copy: the plain answer needs Vary too, or a shared
        // cache could hand one client's encoding to another.
        compressedCopies = true;
        if (!Accepts(acceptEncoding, coding)) {
            continue;
        }
        if (std::optional<std::string> body = ReadRegularFile(copy)) {
            file.body = std::move(*body);
            file.headers.emplace_back("Content-Encoding", coding);
            break;
        }
    }
    // Content-Type alone means no copy was used. A header added above this test would skip the
    // read and send an empty body.
    if (file.headers.size() == 1) {
        std::optional<std::string> body = ReadRegularFile(path);
        if (!body) {
            return std::nullopt;
        }
        file.body = std::move(*body);
    }
    if (compressedCopies) {
        file.headers.emplace_back("Vary", "Accept-Encoding");
    }
    file.headers.emplace_back("Cache-Control",
                              IsContentHashed(*relative) ? std::string(kYear) : "no-cache");
    // Threads need SharedArrayBuffer, which only a cross-origin isolated page gets.
    file.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    // Under require-corp the page may load resources from another origin only when those opt in by
    // CORP or CORS.
    file.headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
    file.headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
    return file;
}

}  // namespace fg::server
