#include "search/RowFields.h"

namespace vantrel {

void RowFields::Reset(std::string_view row, int separator) {
    split_.Reset(row, separator);
    rowSize_ = row.size();
    done_ = false;
    fields_.clear();
    rebuilt_.clear();
}

void RowFields::KeepRoom() {
    // Rebuilt fields are never longer than the row they come from, so with this much room the
    // buffer never moves while views into it are handed out. Next keeps no earlier view and
    // needs none of it.
    if (rebuilt_.capacity() < rowSize_) rebuilt_.reserve(rowSize_);
}

}  // namespace vantrel
