#define PCRE2_CODE_UNIT_WIDTH 8
#include "index/TitleCheck.h"

#include <pcre2.h>

namespace vantrel {

namespace {

// Compiled once for the life of the program; the patterns are fixed.
class Pattern {
public:
    explicit Pattern(const char* pattern) {
        int err = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &err,
                              &offset, nullptr);
        if (code_) data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~Pattern() {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // Every negative result, an invalid UTF-8 subject among them, counts as no match.
    bool Matches(std::string_view text) const {
        if (!code_ || !data_) return false;
        const char* subject = text.data() ? text.data() : "";
        return pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, 0, data_, nullptr) >= 0;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
};

}  // namespace

bool LooksLikeBadTitles(std::string_view titleLine) {
    static const Pattern dateLike("[0-9]{1,2}\\s?/\\s?[0-9]{1,2}");
    static const Pattern allDigits("^[0-9]{2,15}$");
    static const Pattern leadingDigit("^[0-9]");
    return dateLike.Matches(titleLine) || allDigits.Matches(titleLine) || leadingDigit.Matches(titleLine);
}

}  // namespace vantrel
