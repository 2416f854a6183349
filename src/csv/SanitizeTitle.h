#pragma once
// Turning a column title into the name used after "vtl_" in the index and in title references.
//
//   std::string name = SanitizeTitle("Last Name", '_');   // "Last_Name"
//   std::string name = SanitizeTitle("E-mail (home)", 0); // "Emailhome"
//
// Blanks become `spaceReplace` when it is 33..125 and are removed otherwise; then
// CR LF TAB } { > < " - \ ; ' : ( ) ! , / % & * + = . ? [ ] ` ~ | ^ are removed (a replacement
// in that set goes too), and bytes 0..31 and 126..127 are dropped. Bytes >= 128 pass unchanged.
#include <string>
#include <string_view>

namespace vantrel {

std::string SanitizeTitle(std::string_view title, int spaceReplace);

}  // namespace vantrel
