#include "results/ResultGridModel.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/SystemCharset.h"
#include "csv/SplitCsv.h"
#include "search/ColumnLetters.h"

namespace vantrel {

namespace {

// Large enough that a search of hundreds of thousands of hits needs few allocations, small enough
// that the unused end of the last block stays a small part of the memory of a few hits.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// Rows above this size get a block of their own, so a long row never wastes most of a block.
constexpr std::size_t kOwnBlockRow = kBlockSize / 8;

}  // namespace

ResultGridModel::ResultGridModel() { Reset(); }

ResultGridModel::~ResultGridModel() = default;
ResultGridModel::ResultGridModel(ResultGridModel&&) noexcept = default;
ResultGridModel& ResultGridModel::operator=(ResultGridModel&&) noexcept = default;

void ResultGridModel::Reset() {
    // Swapped out rather than cleared, so a grid emptied after a large search gives its memory back.
    std::vector<Row>().swap(rows_);
    std::vector<std::uint32_t>().swap(cellEnds_);
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    blockBytes_ = 0;
    blockFree_ = 0;
    blockNext_ = nullptr;
    columns_.clear();
    for (int c = 0; c < kDefaultColumnCount; ++c)
        columns_.push_back(Column{"", c == 0 ? kFirstColumnWidth : kDefaultColumnWidth, std::nullopt});
    SetColumnLetters();
}

void ResultGridModel::SetColumnLetters() {
    for (std::size_t c = 0; c < columns_.size(); ++c) columns_[c].label = GridColumnName(c);
}

void ResultGridModel::EnsureColumns(std::size_t count) {
    while (columns_.size() < count) columns_.push_back(Column{"", kAddedColumnWidth, std::nullopt});
}

void ResultGridModel::SetColumnColour(std::size_t column, std::optional<GridColour> colour) {
    columns_[column].colour = colour;
}

std::optional<GridColour> ResultGridModel::RowColour(std::size_t row) const {
    if (rows_[row].kind == RowKind::Title) return kTitleRowColour;
    return std::nullopt;
}

std::optional<GridColour> ResultGridModel::CellColour(std::size_t row, std::size_t column) const {
    if (auto colour = RowColour(row)) return colour;
    if (column < columns_.size()) return columns_[column].colour;
    return std::nullopt;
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

template <class Cells>
void ResultGridModel::Append(const Cells& cells, RowKind kind) {
    std::size_t total = 0;
    for (const auto& cell : cells) total += cell.size();
    if (total > std::numeric_limits<std::uint32_t>::max() ||
        cells.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("result row too long");
    EnsureColumns(cells.size());
    char* bytes = Allocate(total);
    Row row{bytes, cellEnds_.size(), static_cast<std::uint32_t>(cells.size()), kind};
    std::size_t at = 0;
    for (const auto& cell : cells) {
        if (!cell.empty()) std::memcpy(bytes + at, cell.data(), cell.size());
        at += cell.size();
        cellEnds_.push_back(static_cast<std::uint32_t>(at));
    }
    rows_.push_back(row);
}

void ResultGridModel::AddRow(const std::vector<std::string_view>& cells, RowKind kind) { Append(cells, kind); }

void ResultGridModel::AddRow(const std::vector<std::string>& cells, RowKind kind) { Append(cells, kind); }

std::size_t ResultGridModel::AddResultLines(const std::vector<std::string>& lines, bool usesystemcharset) {
    if (lines.size() < 2) return 0;
    if (!columns_.empty()) columns_[0].colour = kTitleRowColour;
    const bool convert = usesystemcharset && !SystemCharsetIsUtf8();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SplitCsvInto(lines[i], ',', scratch_);
        if (i > 0 && convert)
            for (std::string& cell : scratch_) cell = FromSystemCharset(cell);
        Append(scratch_, i == 0 ? RowKind::Title : RowKind::Hit);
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
    const std::size_t begin = column == 0 ? 0 : cellEnds_[r.firstEnd + column - 1];
    const std::size_t end = cellEnds_[r.firstEnd + column];
    if (begin == end) return {};
    return std::string_view(r.bytes + begin, end - begin);
}

std::size_t ResultGridModel::MemoryUsed() const {
    std::size_t bytes = sizeof(*this) + blockBytes_ + blocks_.capacity() * sizeof(blocks_[0]) +
                        rows_.capacity() * sizeof(Row) + cellEnds_.capacity() * sizeof(std::uint32_t) +
                        columns_.capacity() * sizeof(Column);
    for (const std::string& s : scratch_) bytes += s.capacity();
    return bytes;
}

}  // namespace vantrel
