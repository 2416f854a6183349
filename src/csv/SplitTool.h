#pragma once
// Cutting a large CSV file into parts of about equal size, each beginning with the title line.
//
//   SplitResult r = SplitIntoParts(host, homedir, "/d/sales.csv", "/out", 4);
//   // parts /out/sales_split/sales_1.csv ... ; r.outcome == SplitOutcome::Written
//
// A part is closed only between lines, once the bytes of its data lines (title line and line
// ends not counted) have reached size / parts; so the last part is usually the smallest, and a
// file of a few long lines gives fewer parts than asked. Every line written ends with a line feed
// alone. A UTF-8 byte order mark before the titles is written at the start of every part, so
// each part keeps the encoding mark its source had.
//
// A part is written beside its name and takes it only once it is complete, so a failed write or
// a killed split leaves nothing under a part's name. The part folder and the parts are names the
// split makes itself: a symbolic link at one of them is not followed, the part is not written, and
// nothing outside the folder is touched.
//
// Pending events are processed after every part closed, followed by a short pause; that is when
// the progress bars, their labels and the status text are brought up to date. Every problem is
// reported through the host's messages; the parts written before it stay on disk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Host.h"

namespace vantrel {

enum class SplitOutcome {
    NoSource,     // no regular file at the path: nothing happens, nothing is said
    Unreadable,   // "Unable to open [* " and the source
    TooSmall,     // "File to small to need splitting"
    PartFailed,   // a part could not be created: "Unable to open [* " and its name (and why, for a link)
    WriteFailed,  // reading the source or writing a part failed (a full disk)
    Written,      // every part is on disk
};

struct SplitResult {
    SplitOutcome outcome = SplitOutcome::NoSource;
    int64_t partsWritten = 0;  // parts complete on disk
    std::string folder;        // the output folder (empty when the source was missing)
};

// Where the parts of `source` go: `folder`, or "VTL-SPLIT" in `homedir` when `folder` is empty,
// joined with the source's title and "_split". The title is the name after the source's last
// slash or backslash, without its extension ('/d/a\b.csv' gives 'b').
std::string SplitOutputFolder(const std::string& homedir, std::string_view folder, std::string_view source);
// The file name of part k: the source's title, "_", k and ".csv".
std::string SplitPartName(std::string_view source, int64_t k);
// A split needs at least 2 parts and more than 1000 bytes per part. Counted in 64 bits, since
// `parts` times 1000 passes 2^31 for large part counts.
bool SplitTooSmall(int64_t size, int parts);
// The data bytes after which a part is closed.
int64_t SplitChunk(int64_t size, int parts);

struct SplitOptions {
    // The pause after each part, which gives the window time to repaint.
    int pauseMilliseconds = 10;
    // The longest line taken whole: a file of gigabytes without a line feed would otherwise be
    // read into memory as one line. A longer line ends the split with a warning.
    std::size_t maxline = 0;  // 0: kMaxFirstLine (base/LineReader.h), the longest the index takes
};

SplitResult SplitIntoParts(Host& host, const std::string& homedir, const std::string& source,
                           const std::string& folder, int parts, const SplitOptions& options = {});

}  // namespace vantrel
