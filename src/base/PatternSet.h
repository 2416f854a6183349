#pragma once
// A fixed set of regular expressions, compiled once in UTF-8 mode, that a text matches when any
// of them does. For the program's own patterns, never for text the user types: a pattern that
// does not compile is left out.
//
//   static const PatternSet numbers({"^[0-9]", "^[0-9]{2,15}$"});
//   if (numbers.MatchesAny(line)) ...
//
// Every negative result of a match, a subject that is not valid UTF-8 among them, counts as no
// match. Matching uses one scratch block, so a set serves one thread.
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace vantrel {

class PatternSet {
public:
    explicit PatternSet(std::initializer_list<const char*> patterns);
    ~PatternSet();
    PatternSet(const PatternSet&) = delete;
    PatternSet& operator=(const PatternSet&) = delete;

    bool MatchesAny(std::string_view text) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;
};

}  // namespace vantrel
