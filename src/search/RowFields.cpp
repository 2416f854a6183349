#include "search/RowFields.h"

namespace vantrel {

void RowFields::Reset(std::string_view row, int separator) {
    split_.Reset(row, separator);
    done_ = false;
    fields_.clear();
    rebuilt_.clear();
    // Rebuilt fields are never longer than the row they come from, so with this much room the
    // buffer never moves while views into it are handed out.
    if (rebuilt_.capacity() < row.size()) rebuilt_.reserve(row.size());
}

}  // namespace vantrel
