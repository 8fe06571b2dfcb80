// Any bytes as the stored online identity: the reader refuses or accepts them without a crash,
// and an identity it accepts is saved and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "backend/AnonymousIdentity.h"
#include "fuzz/FuzzFile.h"
#include "platform/util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fg::log::ScopedSink quiet([](fg::log::Level, std::string_view) {});
    auto file = fg::fuzz::WriteScratchFile("online-identity.json", data, size);
    fg::online::AnonymousIdentity identity(file, "http://127.0.0.1:7700");
    auto loaded = identity.Load();
    if (loaded) {
        if (!identity.Save(*loaded))
            std::abort();
        auto again = identity.Load();
        if (!again || again->playerId != loaded->playerId || again->secret != loaded->secret)
            std::abort();
    }
    return 0;
}
