#include "search/RowFields.h"

namespace vantrel {

void RowFields::Reset(std::string_view row, int separator) {
    if (!built_ || separator != separator_) {
        built_ = true;
        separator_ = separator;
        special_.fill(false);
        special_['"'] = true;
        special_['\n'] = true;
        special_[0] = true;
        if (separator >= 0 && separator < 128) special_[static_cast<unsigned char>(separator)] = true;
    }
    row_ = row;
    pos_ = 0;
    done_ = false;
    fields_.clear();
    rebuilt_.clear();
}

void RowFields::KeepRoom() {
    // Rebuilt fields are never longer than the row they come from, so with this much room the
    // buffer never moves while views into it are handed out. Next keeps no earlier view and
    // needs none of it.
    if (rebuilt_.capacity() < row_.size()) rebuilt_.reserve(row_.size());
}

void RowFields::SplitNext() {
    const char* s = row_.data();
    const std::size_t n = row_.size();
    const std::size_t start = pos_;
    bool inside = false;
    bool plain = true;
    std::size_t end = n;  // where the field's bytes stop
    std::size_t i = start;
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!special_[c]) continue;
        if (c == '"') {
            inside = !inside;
            plain = false;
        }
        if ((static_cast<int>(c) == separator_ || c == '\n') && !inside) {
            end = i;
            break;
        }
        if (c == 0) plain = false;
    }
    if (i >= n) {
        done_ = true;
    } else {
        pos_ = i + 1;
    }
    if (plain) {
        fields_.push_back(row_.substr(start, end - start));
        return;
    }
    // The field's bytes without zero bytes, its wrapping quotes removed, "" halved.
    const std::size_t from = rebuilt_.size();
    for (std::size_t k = start; k < end; ++k)
        if (s[k] != '\0') rebuilt_.push_back(s[k]);
    std::size_t a = from;
    std::size_t b = rebuilt_.size();
    if (b > a && rebuilt_[a] == '"' && rebuilt_[b - 1] == '"') {
        ++a;
        if (b > a) --b;
    }
    std::size_t w = a;
    for (std::size_t k = a; k < b; ++k) {
        rebuilt_[w++] = rebuilt_[k];
        if (rebuilt_[k] == '"' && k + 1 < b && rebuilt_[k + 1] == '"') ++k;
    }
    rebuilt_.resize(w);
    fields_.push_back(std::string_view(rebuilt_).substr(a, w - a));
}

}  // namespace vantrel
