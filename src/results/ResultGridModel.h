#pragma once
// The rows of the result grid, kept as bytes, with their columns, header letters and colours.
// The wx grid is a view over it; the copies and exports read it directly.
//
// How a search fills it:
//
//   ResultGridModel& m = grid->Model();   // the window's ResultGrid owns it
//   m.Reset();                            // start of a search, and the Clear Grid button
//   // after every file whose outcome is "done":
//   m.AddResultLines(resultlines, usesystemcharset);   // resultlines[0] is the file's header line
//   // at the end of the search:
//   m.FinishSearch();                     // letters on every column, columns A and B grey
//
// A result line is a CSV line with comma separators, as the search writes it: the header line
// ("Source","Row",titles...) becomes a title row, every other line a hit row. Title rows are
// known by how they entered, never by their text, so a path holding "Source" is still a hit row.
//
// In the wx build the window does not call the model alone: it goes through ResultGrid
// (results/ui/ResultGrid.h), which tells the widget that rows and columns changed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

struct GridColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const GridColour&, const GridColour&) = default;
};

// Title rows, and column A while a search fills the grid.
inline constexpr GridColour kTitleRowColour{170, 180, 200};
// Columns A and B once a search has ended.
inline constexpr GridColour kFinishedColumnColour{230, 230, 230};

enum class RowKind : std::uint8_t { Hit, Title };

class ResultGridModel {
public:
    // Widths in layout units, before the window's zoom.
    static constexpr int kDefaultColumnCount = 9;
    static constexpr int kFirstColumnWidth = 60;
    static constexpr int kDefaultColumnWidth = 140;
    static constexpr int kAddedColumnWidth = 120;
    // The columns the grid shows: every column of a row the index can hold (2000 columns at most
    // in SQLite) and more than anyone scrolls through. A line of a million separators would
    // otherwise make a million grid columns; its cells past these are kept for the copies.
    static constexpr std::size_t kMaxShownColumns = 2000;

    ResultGridModel();  // in the default state, as after Reset()
    ~ResultGridModel();
    ResultGridModel(const ResultGridModel&) = delete;
    ResultGridModel& operator=(const ResultGridModel&) = delete;
    ResultGridModel(ResultGridModel&&) noexcept;
    ResultGridModel& operator=(ResultGridModel&&) noexcept;

    // No rows; nine columns 'A'..'I' (widths 60, then 140), no colours.
    void Reset();

    // Moves one file's lines into the grid. lines[0] is the header line and becomes a title row
    // in the title colour; the others become hit rows, their cells converted from the system
    // character set to UTF-8 when `usesystemcharset` is set (title cells never are). Fewer than
    // two lines (no hit) add nothing. Columns are added, untitled and 120 wide, as cells need
    // them, and column A takes the title colour. Returns the number of rows added.
    // `between`, when given, is called after every kLinesBetweenCalls lines (the window processes
    // events there).
    static constexpr std::size_t kLinesBetweenCalls = 4096;
    std::size_t AddResultLines(const std::vector<std::string>& lines, bool usesystemcharset,
                               const std::function<void()>& between = {});

    // End of a search: every column shows its letter and columns A and B the finished colour.
    void FinishSearch();

    // Writes the letter of every column into its header ("A", "B", ... "ZZ", "AAA", ...).
    void SetColumnLetters();

    // Appends a row of cells as they are (no splitting, no conversion). AddResultLines is built
    // on it; tests and tools use it to lay out a grid directly.
    void AddRow(const std::vector<std::string_view>& cells, RowKind kind);
    void AddRow(const std::vector<std::string>& cells, RowKind kind);

    std::size_t RowCount() const { return rows_.size(); }
    // The columns of the widest row (nine at least): what the copies and exports take.
    std::size_t ColumnCount() const { return columnCount_; }
    // The columns the grid shows: ColumnCount, up to kMaxShownColumns.
    std::size_t ShownColumnCount() const { return columns_.size(); }
    // Some row has cells past the shown columns.
    bool ColumnsCut() const { return columnCount_ > columns_.size(); }

    // The bytes of a cell; empty past the last cell of the row. Valid until the next Reset().
    std::string_view Cell(std::size_t row, std::size_t column) const;
    // Number of cells the row was given (the row may be shorter than the grid is wide).
    std::size_t CellCount(std::size_t row) const;
    RowKind Kind(std::size_t row) const { return rows_[row].kind; }
    bool IsTitleRow(std::size_t row) const { return rows_[row].kind == RowKind::Title; }

    // Header, width and colour of any column below ColumnCount (past the shown ones: the
    // letter once lettered, the added width, no colour).
    std::string ColumnLabel(std::size_t column) const;
    int ColumnWidth(std::size_t column) const;
    std::optional<GridColour> ColumnColour(std::size_t column) const;
    // Only shown columns take a colour.
    void SetColumnColour(std::size_t column, std::optional<GridColour> colour);
    std::optional<GridColour> RowColour(std::size_t row) const;
    // What a cell shows: its row's colour where the row has one, else its column's.
    std::optional<GridColour> CellColour(std::size_t row, std::size_t column) const;

    // Bytes held for rows, cells and their bookkeeping (capacity, not just size).
    std::size_t MemoryUsed() const;

private:
    struct Column {
        int width = kDefaultColumnWidth;
        std::optional<GridColour> colour;
    };
    struct Row {
        const char* bytes;        // the row's cells, back to back
        std::size_t firstEnd;     // index into ends_ of the row's first cell end
        std::uint32_t cellCount;
        RowKind kind;
        bool wideEnds;            // each cell end takes two entries of ends_ (rows of 64 KiB and more)
    };

    void EnsureColumns(std::size_t count);
    char* Allocate(std::size_t size);
    // `forEach(f)` calls f(cell) for every cell in order; it is called twice (sizes, then bytes).
    template <class ForEach>
    void Append(const ForEach& forEach, RowKind kind);
    void AddResultLine(std::string_view line, RowKind kind, bool convert);

    std::vector<Column> columns_;  // the shown columns
    std::size_t columnCount_ = 0;
    std::size_t lettered_ = 0;     // columns from here on have no letter yet
    std::vector<Row> rows_;
    // End of each cell, relative to the start of its row's bytes: one entry a cell in rows under
    // 64 KiB, two (low half first) in longer rows. Most rows are short, and a row of a million
    // empty cells costs two bytes a cell, less than its quoted line.
    std::vector<std::uint16_t> ends_;
    // Row bytes live in large blocks; a row never straddles two blocks.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockBytes_ = 0;  // bytes allocated over all blocks
    std::size_t blockFree_ = 0;   // bytes still free at the end of the last block
    char* blockNext_ = nullptr;
    // Cells of the last short line split, kept to avoid allocating per line.
    std::vector<std::string> scratch_;
};

}  // namespace vantrel
