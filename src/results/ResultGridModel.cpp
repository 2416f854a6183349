#include "results/ResultGridModel.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/SystemCharset.h"
#include "csv/SplitCsv.h"
#include "search/ColumnLetters.h"
#include "search/RowFields.h"

namespace vantrel {

namespace {

// Large enough that a search of hundreds of thousands of hits needs few allocations, small enough
// that the unused end of the last block stays a small part of the memory of a few hits.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// Rows above this size get a block of their own, so a long row never wastes most of a block.
constexpr std::size_t kOwnBlockRow = kBlockSize / 8;
// Result lines up to this size are split whole, the quick way; the strings kept for their cells
// stay a few hundred kilobytes at most.
constexpr std::size_t kSplitWholeLine = std::size_t{1} << 16;

}  // namespace

ResultGridModel::ResultGridModel() { Reset(); }

ResultGridModel::~ResultGridModel() = default;
ResultGridModel::ResultGridModel(ResultGridModel&&) noexcept = default;
ResultGridModel& ResultGridModel::operator=(ResultGridModel&&) noexcept = default;

void ResultGridModel::Reset() {
    // Swapped out rather than cleared, so a grid emptied after a large search gives its memory back.
    std::vector<Row>().swap(rows_);
    std::vector<std::uint16_t>().swap(ends_);
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    blockBytes_ = 0;
    blockFree_ = 0;
    blockNext_ = nullptr;
    std::vector<Column>().swap(columns_);
    for (int c = 0; c < kDefaultColumnCount; ++c)
        columns_.push_back(Column{c == 0 ? kFirstColumnWidth : kDefaultColumnWidth, std::nullopt});
    columnCount_ = columns_.size();
    SetColumnLetters();
}

void ResultGridModel::SetColumnLetters() { lettered_ = columnCount_; }

void ResultGridModel::EnsureColumns(std::size_t count) {
    if (count <= columnCount_) return;
    columnCount_ = count;
    const std::size_t shown = std::min(count, kMaxShownColumns);
    while (columns_.size() < shown) columns_.push_back(Column{kAddedColumnWidth, std::nullopt});
}

std::string ResultGridModel::ColumnLabel(std::size_t column) const {
    return column < lettered_ ? GridColumnName(column) : std::string();
}

int ResultGridModel::ColumnWidth(std::size_t column) const {
    return column < columns_.size() ? columns_[column].width : kAddedColumnWidth;
}

std::optional<GridColour> ResultGridModel::ColumnColour(std::size_t column) const {
    return column < columns_.size() ? columns_[column].colour : std::nullopt;
}

void ResultGridModel::SetColumnColour(std::size_t column, std::optional<GridColour> colour) {
    if (column < columns_.size()) columns_[column].colour = colour;
}

std::optional<GridColour> ResultGridModel::RowColour(std::size_t row) const {
    if (rows_[row].kind == RowKind::Title) return kTitleRowColour;
    return std::nullopt;
}

std::optional<GridColour> ResultGridModel::CellColour(std::size_t row, std::size_t column) const {
    if (auto colour = RowColour(row)) return colour;
    return ColumnColour(column);
}

char* ResultGridModel::Allocate(std::size_t size) {
    if (size == 0) return nullptr;
    if (size > kOwnBlockRow) {
        // The current block keeps its free tail for the rows that follow.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        blockBytes_ += size;
        return blocks_.back().get();
    }
    if (size > blockFree_) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        blockBytes_ += kBlockSize;
        blockNext_ = blocks_.back().get();
        blockFree_ = kBlockSize;
    }
    char* p = blockNext_;
    blockNext_ += size;
    blockFree_ -= size;
    return p;
}

template <class ForEach>
void ResultGridModel::Append(const ForEach& forEach, RowKind kind) {
    // Sizes first, so the row takes exactly its bytes and nothing is held per cell meanwhile.
    std::size_t total = 0;
    std::size_t count = 0;
    forEach([&](std::string_view cell) {
        total += cell.size();
        ++count;
    });
    if (total > std::numeric_limits<std::uint32_t>::max() || count > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("result row too long");
    const bool wide = total > std::numeric_limits<std::uint16_t>::max();
    const std::size_t entries = wide ? 2 * count : count;
    if (ends_.capacity() - ends_.size() < entries) ends_.reserve(std::max(ends_.size() + entries, 2 * ends_.capacity()));
    EnsureColumns(count);
    char* bytes = Allocate(total);
    const Row row{bytes, ends_.size(), static_cast<std::uint32_t>(count), kind, wide};
    std::size_t at = 0;
    forEach([&](std::string_view cell) {
        if (cell.size() > total - at) throw std::logic_error("result row changed while stored");
        if (!cell.empty()) std::memcpy(bytes + at, cell.data(), cell.size());
        at += cell.size();
        ends_.push_back(static_cast<std::uint16_t>(at));
        if (wide) ends_.push_back(static_cast<std::uint16_t>(at >> 16));
    });
    rows_.push_back(row);
}

void ResultGridModel::AddRow(const std::vector<std::string_view>& cells, RowKind kind) {
    Append([&](const auto& take) { for (std::string_view c : cells) take(c); }, kind);
}

void ResultGridModel::AddRow(const std::vector<std::string>& cells, RowKind kind) {
    Append([&](const auto& take) { for (const std::string& c : cells) take(c); }, kind);
}

void ResultGridModel::AddResultLine(std::string_view line, RowKind kind, bool convert) {
    if (line.size() <= kSplitWholeLine) {
        SplitCsvInto(line, ',', scratch_);
        if (convert)
            for (std::string& cell : scratch_) cell = FromSystemCharset(cell);
        Append([&](const auto& take) { for (const std::string& c : scratch_) take(c); }, kind);
        return;
    }
    // A longer line goes one field at a time: a hit on a line of a million separators must not
    // hold a string object for each of its cells on the way in.
    RowFields fields;
    Append(
        [&](const auto& take) {
            fields.Reset(line, ',');
            for (std::string_view cell; fields.Next(cell);) {
                if (convert)
                    take(FromSystemCharset(cell));
                else
                    take(cell);
            }
        },
        kind);
}

std::size_t ResultGridModel::AddResultLines(const std::vector<std::string>& lines, bool usesystemcharset,
                                            const std::function<void()>& between) {
    if (lines.size() < 2) return 0;
    if (!columns_.empty()) columns_[0].colour = kTitleRowColour;
    const bool convert = usesystemcharset && !SystemCharsetIsUtf8();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (between && i > 0 && i % kLinesBetweenCalls == 0) between();
        AddResultLine(lines[i], i == 0 ? RowKind::Title : RowKind::Hit, i > 0 && convert);
    }
    return lines.size();
}

void ResultGridModel::FinishSearch() {
    SetColumnLetters();
    for (std::size_t c = 0; c < 2 && c < columns_.size(); ++c) columns_[c].colour = kFinishedColumnColour;
}

std::size_t ResultGridModel::CellCount(std::size_t row) const { return rows_[row].cellCount; }

std::string_view ResultGridModel::Cell(std::size_t row, std::size_t column) const {
    const Row& r = rows_[row];
    if (column >= r.cellCount) return {};
    auto endOf = [&](std::size_t c) -> std::size_t {
        if (!r.wideEnds) return ends_[r.firstEnd + c];
        return ends_[r.firstEnd + 2 * c] | (std::size_t{ends_[r.firstEnd + 2 * c + 1]} << 16);
    };
    const std::size_t begin = column == 0 ? 0 : endOf(column - 1);
    const std::size_t end = endOf(column);
    if (begin == end) return {};
    return std::string_view(r.bytes + begin, end - begin);
}

std::size_t ResultGridModel::MemoryUsed() const {
    std::size_t bytes = sizeof(*this) + blockBytes_ + blocks_.capacity() * sizeof(blocks_[0]) +
                        rows_.capacity() * sizeof(Row) + ends_.capacity() * sizeof(std::uint16_t) +
                        columns_.capacity() * sizeof(Column) + scratch_.capacity() * sizeof(std::string);
    for (const std::string& s : scratch_) bytes += s.capacity();
    return bytes;
}

}  // namespace vantrel
