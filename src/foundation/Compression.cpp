/*
 * Compresses and inflates whole in-memory buffers with zlib's streaming API. Both directions run
 * the same loop: feedInput hands zlib the next piece of input once the previous one is used up,
 * the output vector grows by a step, zlib is called, and the vector is shrunk back to what zlib
 * actually wrote. Pieces are capped so their lengths fit zlib's 32-bit counters. Inflation also
 * caps the output at a size limit and refuses truncated or corrupt streams with a logged reason.
 */
#include "foundation/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#include "foundation/Log.h"

namespace boutique {

namespace {
constexpr std::size_t kDeflateStep = 16384;
// zlib counts in 32-bit units; feed it at most this much at a time.
constexpr std::size_t kMaxChunk = std::numeric_limits<uInt>::max();

// Hands zlib the next piece of `input` once it has used up the last one.
void feedInput(z_stream& stream, const Data& input, std::size_t& consumed) {
    // Returns at once while zlib still holds unread input, so a piece is never replaced before it
    // is consumed. It also returns once all of `input` has been handed over, leaving avail_in at
    // zero.
    if (stream.avail_in != 0 || consumed == input.size()) return;
    std::size_t chunk = std::min(kMaxChunk, input.size() - consumed);
    stream.next_in = const_cast<Bytef*>(input.data() + consumed);
    stream.avail_in = static_cast<uInt>(chunk);
    consumed += chunk;
}

void refuse(const char* reason) {
    log(std::string("Refusing compressed data: ") + reason);
}
}  // namespace

std::optional<Data> Compression::gzipDeflate(const Data& input) {
    // Empty input never reaches zlib, so it yields empty output rather than a gzip header with no
    // payload.
    if (input.empty()) return Data{};
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        log("gzip compression could not start");
        return std::nullopt;
    }
    Data output;
    std::size_t consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        feedInput(stream, input, consumed);
        std::size_t used = output.size();
        output.resize(used + kDeflateStep);
        stream.next_out = output.data() + used;
        stream.avail_out = static_cast<uInt>(kDeflateStep);
        // Z_FINISH is asked for only once the last piece is handed over. The loop then keeps
        // adding 16 KiB steps until deflate reports Z_STREAM_END.
        status = deflate(&stream, consumed == input.size() ? Z_FINISH : Z_NO_FLUSH);
        // Trims the spare room: with 16384 bytes already used and 3000 written by this call,
        // avail_out is 13384 and the size becomes 19384.
        output.resize(output.size() - stream.avail_out);
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            log("gzip compression failed");
            return std::nullopt;
        }
    }
    deflateEnd(&stream);
    return output;
}

std::optional<Data> Compression::gzipInflate(const Data& input, std::size_t maxSize) {
    if (input.empty()) return Data{};
    z_stream stream{};
    if (inflateInit2(&stream, 47) != Z_OK) {
        log("gzip decompression could not start");
        return std::nullopt;
    }
    Data output;
    std::size_t consumed = 0;
    // The output step is half the input size, at least 1024: 10000 input bytes give 5000, while
    // 100 give 1024.
    const std::size_t step = std::max<std::size_t>(input.size() / 2, 1024);
    // Keeping the limit below the largest size_t lets `limit + 1` below never overflow.
    const std::size_t limit = std::min(maxSize, std::numeric_limits<std::size_t>::max() - 1);
    for (;;) {
        feedInput(stream, input, consumed);
        // One byte of room past the limit tells "exactly at the limit" from "beyond it".
        std::size_t used = output.size();
        // Near the limit the room shrinks: with used at limit - 10, room is 11, so at most one
        // byte can land past the limit.
        std::size_t room = std::min({step, limit + 1 - used, kMaxChunk});
        output.resize(used + room);
        stream.next_out = output.data() + used;
        stream.avail_out = static_cast<uInt>(room);
        int status = inflate(&stream, Z_NO_FLUSH);
        output.resize(output.size() - stream.avail_out);
        if (output.size() > limit) {
            inflateEnd(&stream);
            refuse("it inflates beyond the size limit");
            return std::nullopt;
        }
        if (status == Z_STREAM_END) break;
        // No progress, no input left and nothing left to feed means the data stopped before the
        // stream's end marker.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && consumed == input.size()) {
            inflateEnd(&stream);
            refuse("the stream ends early");
            return std::nullopt;
        }
        // Z_BUF_ERROR with input still unfed just loops to feed more; every other status is
        // refused.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            inflateEnd(&stream);
            refuse(stream.msg ? stream.msg : "corrupt stream");
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    return output;
}

}  // namespace boutique
