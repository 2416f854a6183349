#pragma once
// The program's Metaphone, one byte taken as one letter: a text of exactly one byte after trimming
// codes to the whole text upper-cased (' x ' -> " X "); otherwise the upper-cased text, its start
// adjusted (KN, GN, PN, AE, WR drop their first letter, WH becomes W, X becomes S), is coded
// letter by letter to at most `codeLength` characters, never padded.
//
//   MetaphoneCode("Thompson", 9)  // "0MPSN" ("0" stands for TH)
//   MetaphoneCode("Knight", 9)    // "NT"
//   MetaphoneCode(" knight", 9)   // "KNT": a leading blank keeps the start rules from applying
#include <string>
#include <string_view>

namespace vantrel {

std::string MetaphoneCode(std::string_view text, int codeLength);

// The same code written into `out` (cleared first); `work` is scratch space. Both keep their
// capacity, so coding many texts allocates nothing once they have grown.
void MetaphoneCodeInto(std::string_view text, int codeLength, std::string& work, std::string& out);

// Whether the code of `text` holds `key`, as MetaphoneCode(text, codeLength).find(key) tells,
// coding only as far as the key is found. `work` and `scratch` are scratch space, kept as above;
// a text of a few dozen ASCII bytes needs neither.
bool MetaphoneCodeContains(std::string_view text, int codeLength, std::string_view key, std::string& work,
                           std::string& scratch);

// An ASCII letter (upper-case) that every text whose code holds `key` holds, in either case,
// even when a case mapping of the text comes first; the rarest of them in CSV exports, or '\0'
// when no such letter is known.
char MetaphoneNeededLetter(std::string_view key);

// Every text whose code holds `key` holds a T before an H, in either case: "0" comes from nothing
// else, and the key is no code of a single byte.
bool MetaphoneNeedsTh(std::string_view key);

}  // namespace vantrel
