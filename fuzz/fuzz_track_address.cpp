// The store's track-address reply: the body of GET /downloader/info/track, {"url": "..."}.

#include "FuzzSupport.h"

#include "store/StoreApiClient.h"

using namespace vorna;
using vorna::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const std::optional<QString> url = StoreApiClient::readTrackAddressReply(fuzz::bytes(data, size));
        // An empty optional is a reply without an address; a present address must be a non-null
        // QString, even when its text is empty.
        if (url)
            check(!url->isNull(), "a present address is text, possibly empty");
    } catch (const StoreError& e) {
        // Any refused body must be a Body error; a StoreError of another kind aborts, so libFuzzer
        // keeps the input.
        check(e.kind() == StoreError::Kind::Body, "a bad body must be a Body error", QString::fromUtf8(e.what()));
    }
    return 0;
}
