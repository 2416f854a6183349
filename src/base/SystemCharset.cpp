#include "base/SystemCharset.h"

#include <glib.h>

namespace vantrel {

std::string SystemCharsetName() {
    const char* charset = nullptr;
    g_get_charset(&charset);
    return charset ? charset : "UTF-8";
}

bool SystemCharsetIsUtf8() { return g_get_charset(nullptr) != FALSE; }

bool ConvertCharset(std::string_view text, const std::string& to, const std::string& from, std::string& out,
                    std::string& error) {
    error.clear();
    if (text.empty()) {
        out.clear();
        return true;
    }
    gsize written = 0;
    GError* failure = nullptr;
    // The fallback keeps the conversion going over characters the target cannot represent; only
    // input that is malformed in its own character set stops it.
    gchar* converted = g_convert_with_fallback(text.data(), static_cast<gssize>(text.size()), to.c_str(),
                                               from.c_str(), "?", nullptr, &written, &failure);
    if (!converted) {
        error = failure ? failure->message : "conversion failed";
        if (failure) g_error_free(failure);
        out.assign(text);
        return false;
    }
    out.assign(converted, written);
    g_free(converted);
    return true;
}

namespace {

std::string Convert(std::string_view text, bool toSystem, std::string* error) {
    if (error) error->clear();
    if (SystemCharsetIsUtf8()) return std::string(text);
    const std::string system = SystemCharsetName();
    std::string out;
    std::string why;
    if (!ConvertCharset(text, toSystem ? system : "UTF-8", toSystem ? "UTF-8" : system, out, why) && error)
        *error = why;
    return out;
}

}  // namespace

std::string ToSystemCharset(std::string_view utf8, std::string* error) { return Convert(utf8, true, error); }

std::string FromSystemCharset(std::string_view text, std::string* error) { return Convert(text, false, error); }

}  // namespace vantrel
