/*
 * Keeps the compiled patterns and one match-data block behind a pointer, so the header needs no
 * pcre2.h. The constructor compiles each pattern and drops those that fail. MatchesAny tries them
 * in the given order against the text and stops at the first hit. The destructor frees every code
 * and the block.
 */
#include "base/PatternSet.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace vantrel {

struct PatternSet::Compiled {
    std::vector<pcre2_code*> codes;
    pcre2_match_data* match = nullptr;
};

PatternSet::PatternSet(std::initializer_list<const char*> patterns) : compiled_(std::make_unique<Compiled>()) {
    for (const char* p : patterns) {
        int err = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &err, &offset, nullptr);
        // A failed compile leaves code null; err and offset are discarded, so the pattern simply
        // drops out of the set.
        if (code) compiled_->codes.push_back(code);
    }
    // Only whether a pattern matches counts, never where: the smallest block will do.
    compiled_->match = pcre2_match_data_create(1, nullptr);
}

PatternSet::~PatternSet() {
    pcre2_match_data_free(compiled_->match);
    for (pcre2_code* code : compiled_->codes) pcre2_code_free(code);
}

bool PatternSet::MatchesAny(std::string_view text) const {
    // If the match-data block could not be created, every text counts as no match.
    if (!compiled_->match) return false;
    // An empty string_view may carry a null data pointer; a real empty string is passed instead.
    const char* subject = text.data() ? text.data() : "";
    for (pcre2_code* code : compiled_->codes)
        if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0, 0, compiled_->match, nullptr) >= 0)
            return true;
    return false;
}

}  // namespace vantrel
