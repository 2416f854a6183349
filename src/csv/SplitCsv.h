#pragma once
// Cutting one CSV line into its fields.
//
//   std::vector<std::string> f = SplitCsv(line, ',');       // one-off
//
//   std::vector<std::string> row;                             // hot loops: the strings of `row`
//   while (reader.ReadLine(line)) SplitCsvInto(line, sep, row);  // keep their capacity
//
// The line is bytes as read, without its line end. Fields end at the separator and at a line
// feed outside double quotes; a field wrapped in quotes loses them, "" inside a field becomes ",
// zero bytes are dropped (a separator of 0 still ends fields at zero bytes outside quotes).
// Any input gives at least one field.
// A separator code matches a byte only when it lies in 0..127; other codes match nothing.
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

std::vector<std::string> SplitCsv(std::string_view line, int separator);

// The fields of one line one at a time, for a caller that may stop before the last: the only
// implementation of the rules above.
//
//   CsvFields f;
//   f.Reset(line, ',');
//   while (!f.Done()) Use(f.Next(scratch));
class CsvFields {
public:
    void Reset(std::string_view line, int separator);
    bool Done() const { return done_; }
    // The next field: a slice of the line when it holds no quote and no zero byte; otherwise
    // rebuilt at the end of `scratch` (which then must not reallocate while the view is used:
    // a field is never longer than the line).
    std::string_view Next(std::string& scratch);

private:
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    bool done_ = true;
    int separator_ = 0;
};

// Same result as SplitCsv, written into `out` (resized to the number of fields). Strings already
// in `out` are reused, so a loop over many lines allocates only when a field grows.
void SplitCsvInto(std::string_view line, int separator, std::vector<std::string>& out);

// Counts the fields SplitCsv would give, without building them.
std::size_t CountCsvFields(std::string_view line, int separator);

}  // namespace vantrel
