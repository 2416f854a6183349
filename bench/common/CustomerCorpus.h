/*
 * Makes and guards a fixed set of customer CSV files. EnsureCustomerCorpus checks the marker,
 * wipes the folder, calls GenerateCustomers and writes the marker only after every file is
 * written. GenerateCustomers draws every field from one Random through Pick, from the name, town
 * and word tables. The bytes depend only on the order and number of those draws, so adding,
 * removing or reordering a Below call or a table entry changes the whole corpus.
 */
#pragma once
// The corpus of the search benchmarks: CSV files of customers (about 10 MB each) in four
// sub-folders, the same bytes on every run. It is made once and kept; a marker file says it is
// complete, so an interrupted run makes it again.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchCommon.h"

namespace bench {

// 32 files, about 320 MB.
inline constexpr const char* kCustomerCorpus = "/work/bench-data/search";

inline const char* const kFirst[] = {"Anne", "Bob", "Carl", "Dora", "Emil", "Fay", "Gus", "Hana", "Ivan", "June",
                              "Kurt", "Lena", "Marc", "Nina", "Otto", "Pia", "Rolf", "Sara", "Tom", "Ute",
                              "José", "Zoë", "Åsa", "Øyvind"};
inline const char* const kLast[] = {"Smith", "Jones", "Brown", "Taylor", "Wilson", "Davies", "Evans", "Thomas",
                             "Johnson", "Roberts", "Walker", "Wright", "Thompson", "White", "Hughes", "Edwards",
                             "Green", "Hall", "Wood", "Harris", "Lewis", "Martin", "Jackson", "Clarke",
                             "Clark", "Turner", "Hill", "Scott", "Cooper", "Morris", "Ward", "Moore",
                             "King", "Watson", "Baker", "Harrison", "Morgan", "Patel", "Young", "Allen",
                             "Mitchell", "James", "Anderson", "Phillips", "Lee", "Bell", "Parker", "Davis",
                             "Smyth", "Schmidt", "Müller", "Nakamura"};
inline const char* const kTown[] = {"Leeds", "York", "Hull", "Bradford", "Sheffield", "Wakefield", "Harrogate",
                             "Doncaster", "Halifax", "Huddersfield", "Scarborough", "Ripon"};
inline const char* const kWords[] = {"called", "back", "paid", "invoice", "late", "delivery", "parcel", "moved",
                              "address", "new", "phone", "email", "account", "closed", "open", "refund",
                              "order", "cancelled", "shipped", "returned", "review", "note", "urgent", "ok"};

// The index is drawn below the array's own length N, so a table can grow without a count to
// update, though every later draw then changes.
template <std::size_t N>
const char* Pick(Random& r, const char* const (&list)[N]) {
    return list[r.Below(N)];
}

// Writes `files` CSV files of about `bytesPerFile` bytes each under `folder`, in sub-folders.
inline void GenerateCustomers(const std::string& folder, int files, std::size_t bytesPerFile) {
    // One generator serves all files, so file f's contents depend on every file before it; asking
    // for fewer files gives the same first files.
    Random r;
    std::string row;
    for (int f = 0; f < files; ++f) {
        // Files are dealt round-robin over region0 to region3: file 5 goes to region1, file 8 to
        // region0.
        const std::string sub = folder + "/region" + std::to_string(f % 4);
        std::filesystem::create_directories(sub);
        std::ofstream out(sub + "/customers_" + std::to_string(f) + ".csv", std::ios::binary);
        std::string block = "Id,First Name,Last Name,Town,Email,Phone,Balance,Note\n";
        std::size_t written = 0;
        // Only data rows count toward bytesPerFile, not the header. The loop stops once the total
        // reaches it, so a file overshoots by less than one row.
        for (std::uint64_t id = 1; written < bytesPerFile; ++id) {
            const char* first = Pick(r, kFirst);
            const char* last = Pick(r, kLast);
            row.clear();
            row += std::to_string(id) + "," + first + "," + last + "," + Pick(r, kTown) + ",";
            row += std::string(first) + "." + last + "@example.org,0113 496 " + std::to_string(r.Below(10000)) + ",";
            row += std::to_string(r.Below(100000)) + "." + std::to_string(r.Below(100)) + ",";
            // One row in eight gets a quoted note. When it has three or more words, the second and
            // third are joined by ", ", putting a comma inside the quotes that a CSV splitter must
            // not treat as a field break.
            const bool quoted = r.Below(8) == 0;
            if (quoted) row += '"';
            const std::size_t words = 2 + r.Below(6);
            for (std::size_t w = 0; w < words; ++w) {
                if (w) row += quoted && w == 2 ? ", " : " ";
                row += Pick(r, kWords);
            }
            if (quoted) row += '"';
            row += '\n';
            block += row;
            written += row.size();
            // Rows are gathered into a block and written once it passes 1 MiB, so the stream sees
            // few large writes.
            if (block.size() > (1 << 20)) {
                out << block;
                block.clear();
            }
        }
        // Writes the last, partial block; the stream closes at the end of each pass.
        out << block;
    }
}

// Makes the corpus unless it is there, complete.
inline void EnsureCustomerCorpus(const std::string& folder, int files, std::size_t bytesPerFile) {
    const std::string marker = folder + "/.complete";
    if (std::filesystem::exists(marker)) return;
    std::fprintf(stderr, "generating %s ...\n", folder.c_str());
    // Removing the folder first drops any files a run left half-written before its marker was
    // made.
    std::filesystem::remove_all(folder);
    GenerateCustomers(folder, files, bytesPerFile);
    // Written last, so the marker exists only when GenerateCustomers has returned.
    std::ofstream(marker) << "generated\n";
}

}  // namespace bench
