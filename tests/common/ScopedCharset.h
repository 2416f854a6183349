#pragma once
// Makes GLib report `charset` as the system character set for the life of the object.
//
// GLib takes the character set from the CHARSET variable when it is set, but it reads the
// variable again only when the locale's own character set changes; so after setting it the
// locale is switched to another one and back, each time asking GLib once.
#include <glib.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace vantrel::testing {

class ScopedCharset {
public:
    explicit ScopedCharset(const char* charset) {
        if (const char* old = std::getenv("CHARSET")) old_ = old;
        setenv("CHARSET", charset, 1);
        Refresh();
    }
    ~ScopedCharset() {
        if (old_)
            setenv("CHARSET", old_->c_str(), 1);
        else
            unsetenv("CHARSET");
        Refresh();
    }
    ScopedCharset(const ScopedCharset&) = delete;
    ScopedCharset& operator=(const ScopedCharset&) = delete;

private:
    static void Refresh() {
        const std::string current = std::setlocale(LC_CTYPE, nullptr);
        const char* other = current == "C" || current == "POSIX" ? "C.UTF-8" : "C";
        std::setlocale(LC_CTYPE, other);
        g_get_charset(nullptr);
        std::setlocale(LC_CTYPE, current.c_str());
        g_get_charset(nullptr);
    }
    std::optional<std::string> old_;
};

}  // namespace vantrel::testing
