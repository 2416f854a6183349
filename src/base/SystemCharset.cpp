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

SystemCharsetEncoder::SystemCharsetEncoder() : name_(SystemCharsetName()), passThrough_(SystemCharsetIsUtf8()) {
    if (passThrough_) return;
    GIConv cd = g_iconv_open(name_.c_str(), "UTF-8");
    if (cd != reinterpret_cast<GIConv>(-1)) iconv_ = cd;
}

SystemCharsetEncoder::~SystemCharsetEncoder() {
    if (iconv_) g_iconv_close(static_cast<GIConv>(iconv_));
}

bool SystemCharsetEncoder::Append(std::string_view utf8, std::string& out) {
    if (passThrough_) {
        out.append(utf8);
        return true;
    }
    if (!iconv_) return false;
    while (!utf8.empty()) {
        const char* end = nullptr;
        g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), &end);
        const std::size_t valid = static_cast<std::size_t>(end - utf8.data());
        if (valid > 0) {
            // A failed conversion may leave the converter in the middle of a sequence.
            g_iconv(static_cast<GIConv>(iconv_), nullptr, nullptr, nullptr, nullptr);
            gsize written = 0;
            gchar* converted = g_convert_with_iconv(utf8.data(), static_cast<gssize>(valid),
                                                    static_cast<GIConv>(iconv_), nullptr, &written, nullptr);
            if (!converted) return false;
            out.append(converted, written);
            g_free(converted);
        }
        utf8.remove_prefix(valid);
        // g_utf8_validate stops at a zero byte too, which is valid UTF-8 and the same in every
        // character set that a locale uses; other stops are bytes that are not UTF-8.
        if (!utf8.empty()) {
            out.push_back(utf8.front());
            utf8.remove_prefix(1);
        }
    }
    return true;
}

}  // namespace vantrel
