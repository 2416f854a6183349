#pragma once
// Bytes to widget text and back. Data stays bytes everywhere else; only widgets see wxString.
// Invalid UTF-8 maps into the private-use area and back, so no byte is dropped or rejected
// (wxString::FromUTF8 would return an empty string instead).
#include <wx/string.h>
#include <wx/strconv.h>

#include <string>
#include <string_view>

namespace vantrel {

inline const wxMBConv& ByteConv() {
    static wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

inline wxString ToWx(std::string_view bytes) {
    if (bytes.empty()) return wxString();
    return wxString(bytes.data(), ByteConv(), bytes.size());
}

inline std::string FromWx(const wxString& text) {
    if (text.empty()) return std::string();
    const wxScopedCharBuffer buf = text.mb_str(ByteConv());
    return std::string(buf.data(), buf.length());
}

}  // namespace vantrel
