// The window-state file: any bytes either decode or are refused; what decodes encodes to a file
// that decodes to the same state, and encodes again to the same bytes. A state made up from the
// input (any bytes in its folders) comes back whole from its file.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Utf16.h"
#include "shell/WindowState.h"
#include "FuzzCheck.h"

using namespace vantrel;
using vantrel::fuzzing::Check;

namespace {

WindowRect Rect(FuzzedDataProvider& in) {
    WindowRect r;
    r.left = in.ConsumeIntegral<int32_t>();
    r.top = in.ConsumeIntegral<int32_t>();
    r.right = in.ConsumeIntegral<int32_t>();
    r.bottom = in.ConsumeIntegral<int32_t>();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    if (const std::optional<WindowState> state = DecodeWindowState(file)) {
        Check(state->searchtype >= 0 && state->searchtype < kSearchTypeCount, "search type out of range");
        Check(state->lookuptype >= 0 && state->lookuptype < kLookupTypeCount, "lookup type out of range");
        const std::string encoded = EncodeWindowState(*state);
        const std::optional<WindowState> again = DecodeWindowState(encoded);
        Check(again.has_value(), "a decoded state encodes to a file that does not decode");
        Check(*again == *state, "decode, encode, decode changed the state");
        Check(EncodeWindowState(*again) == encoded, "the encoding of a state is not stable");
    }

    // Folders are any bytes: invalid UTF-8 and lone surrogates' encodings included.
    Check(Utf16ToUtf8(Utf8ToUtf16(file)) == file, "UTF-16 does not give the bytes back");
    FuzzedDataProvider in(data, size);
    WindowState made;
    made.placement.normal = Rect(in);
    made.placement.current = Rect(in);
    made.placement.minimized = in.ConsumeBool();
    made.placement.maximized = in.ConsumeBool();
    made.reminders = in.ConsumeIntegral<int32_t>();
    made.searchtype = in.ConsumeIntegralInRange<int32_t>(0, kSearchTypeCount - 1);
    made.indexedrecords = in.ConsumeIntegral<int64_t>();
    made.lookuptype = in.ConsumeIntegralInRange<int32_t>(0, kLookupTypeCount - 1);
    made.lastfolder = in.ConsumeRandomLengthString(size);
    made.basepath = in.ConsumeRemainingBytesAsString();
    const std::optional<WindowState> back = DecodeWindowState(EncodeWindowState(made));
    Check(back.has_value(), "a made-up state does not decode");
    Check(*back == made, "a made-up state does not come back whole");
    return 0;
}
