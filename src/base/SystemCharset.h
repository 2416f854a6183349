#pragma once
// Conversion between UTF-8, the program's own encoding, and the character set of the user's locale,
// used when the setting USESYSTEMCHARSET asks for text in the system's encoding (clipboard,
// exports) or from it (the cells of result rows).
#include <string>
#include <string_view>

namespace vantrel {

// The locale's character set as GLib names it ("UTF-8", "ISO-8859-1", ...).
std::string SystemCharsetName();
bool SystemCharsetIsUtf8();

// Converts `text` from the character set `from` to `to`. Characters that `to` cannot hold become
// '?'. On failure (an unknown character set, bytes that are not valid in `from`) returns false,
// leaves `out` holding `text` unchanged and describes the failure in `error`.
bool ConvertCharset(std::string_view text, const std::string& to, const std::string& from, std::string& out,
                    std::string& error);

// UTF-8 to the system character set and back. When the system character set is UTF-8 the text is
// returned byte for byte, valid or not. A failed conversion returns the text unchanged and, when
// `error` is given, says why; otherwise *error is left empty.
std::string ToSystemCharset(std::string_view utf8, std::string* error = nullptr);
std::string FromSystemCharset(std::string_view text, std::string* error = nullptr);

// UTF-8 to the system character set for files that the user reads in that character set, where
// a '?' in place of a letter would change the data unnoticed: a character the system character
// set cannot hold makes the conversion fail. Bytes that are not UTF-8 pass unchanged, since they
// were never decoded (a title taken from a file in the system character set keeps the file's
// bytes). With a UTF-8 system character set every text passes byte for byte.
class SystemCharsetEncoder {
public:
    SystemCharsetEncoder();
    ~SystemCharsetEncoder();
    SystemCharsetEncoder(const SystemCharsetEncoder&) = delete;
    SystemCharsetEncoder& operator=(const SystemCharsetEncoder&) = delete;

    // Appends the converted text to `out`; false when a character cannot be held (or the
    // character set is unknown), with `out` then holding an unspecified part of it.
    bool Append(std::string_view utf8, std::string& out);
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    bool passThrough_ = false;
    void* iconv_ = nullptr;  // GIConv
};

}  // namespace vantrel
