/*
 * Packs bytes into one zlib stream and unpacks them again under a limit given by the caller.
 * Packing is one call into a buffer of worst-case size; unpacking goes through a small fixed
 * chunk, so the limit is checked before each piece is kept.
 */
#include "platform/replay/ReplayCompression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace fg {

std::vector<std::uint8_t> CompressReplayBytes(std::span<const std::uint8_t> encoded) {
    uLongf size = compressBound(static_cast<uLong>(encoded.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, encoded.data(), static_cast<uLong>(encoded.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    // compress2 has replaced the worst-case size with the bytes really used.
    out.resize(size);
    return out;
}

std::optional<std::vector<std::uint8_t>> DecompressReplayBytes(
    std::span<const std::uint8_t> compressed, std::size_t maxBytes) {
    // avail_in is a uInt, so the cast below would cut a longer input short.
    if (compressed.size() > std::numeric_limits<uInt>::max()) {
        return std::nullopt;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return std::nullopt;
    }
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        std::size_t produced = sizeof chunk - stream.avail_out;
        // Output of exactly maxBytes still passes; one byte more does not.
        if ((status != Z_OK && status != Z_STREAM_END) || out.size() + produced > maxBytes) {
            status = Z_DATA_ERROR;
            break;
        }
        // Grown by hand so that its capacity, not only its size, stays within the limit.
        if (out.size() + produced > out.capacity()) {
            out.reserve(std::min(std::max(2 * out.capacity(), out.size() + produced), maxBytes));
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_DATA_ERROR;  // the stream stops before its end
        }
    }
    // Bytes left over after the stream's end are refused as well.
    bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) {
        return std::nullopt;
    }
    return out;
}

}  // namespace fg
