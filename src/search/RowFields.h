#pragma once
// The fields of one row, split only as far as someone asks, as views that stay valid until the
// next Reset. The fields are those SplitCsv gives, split by the same CsvFields (unwrapped
// quotes, halved doubled quotes, zero bytes dropped); most fields are plain slices of the row,
// and only those with a quote or a zero byte are rebuilt, in a buffer kept from row to row.
//
//   RowFields fields;
//   fields.Reset(row, ',');
//   if (fields.Has(3)) Use(fields[3]);   // splits fields 0..3 and no further
//   for (std::size_t k = 0; k < fields.SplitAll(); ++k) Use(fields[k]);
//   for (std::string_view f; fields.Next(f);) Use(f);   // or one at a time, keeping none
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "csv/SplitCsv.h"

namespace vantrel {

class RowFields {
public:
    // A separator code matches a byte only when it lies in 0..127, as in SplitCsv.
    void Reset(std::string_view row, int separator);

    // Whether the row has a field k (splitting up to it when needed).
    bool Has(std::size_t k) {
        if (fields_.size() <= k && !done_) KeepRoom();
        while (fields_.size() <= k && !done_) SplitNext();
        return k < fields_.size();
    }
    std::string_view operator[](std::size_t k) const { return fields_[k]; }
    // The next field, without keeping the ones before it, so a row of millions of fields costs
    // the memory of one. False after the last. Not to be mixed with Has and [] on the same row;
    // `field` stays valid until the next call or Reset.
    bool Next(std::string_view& field) {
        if (done_) return false;
        fields_.clear();
        rebuilt_.clear();
        SplitNext();
        field = fields_.back();
        return true;
    }
    // Splits the rest; returns the number of fields.
    std::size_t SplitAll() {
        if (!done_) KeepRoom();
        while (!done_) SplitNext();
        return fields_.size();
    }

private:
    void SplitNext() {
        fields_.push_back(split_.Next(rebuilt_));
        done_ = split_.Done();
    }
    void KeepRoom();

    CsvFields split_;
    std::size_t rowSize_ = 0;
    bool done_ = true;
    std::vector<std::string_view> fields_;
    std::string rebuilt_;
};

}  // namespace vantrel
