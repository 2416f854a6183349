#pragma once
// The window-state file "vantrel.cfg": what the user last set up, kept across runs.
//
// File:      "data" | payload | "end\0" | u32 length of everything before it
// Payload:   packed version (1 = version 0)
//            placement: packed version (1), normal rect, current rect (i32 left, top, right,
//                       bottom each), one flag byte (0x80 minimized, 0x40 maximized)
//            lastfolder: length (one byte when below 127, else 255 and a u32), then the bytes
//            search folder: 9 (wide text), packed count of UTF-16 units, the units
//            reminders: i32
//            search type: 2 (integer value), i32 key 0..1
//            indexed records: i64
//            lookup type: 2 (integer value), i32 key 0..6
// All integers little-endian. A packed integer is one byte below 255, else 255 and a u32.
// The reader takes exactly this layout; anything else is a damaged file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

struct WindowRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowRect&) const = default;
};

struct WindowPlacement {
    WindowRect normal;   // the rectangle of the window when neither maximized nor minimized
    WindowRect current;  // the rectangle it has now
    bool minimized = false;
    bool maximized = false;
    bool operator==(const WindowPlacement&) const = default;
};

struct WindowState {
    WindowPlacement placement;
    std::string lastfolder;
    std::string basepath;     // the search folder, bytes (stored as UTF-16)
    int32_t reminders = 1;
    int32_t searchtype = 0;   // 0 "FullText", 1 "Index"
    int64_t indexedrecords = 0;
    int32_t lookuptype = 0;   // 0 "Contains" .. 6 "Sqlite"
    bool operator==(const WindowState&) const = default;
};

inline constexpr int kSearchTypeCount = 2;
inline constexpr int kLookupTypeCount = 7;
// A state file is a few hundred bytes; anything larger is not one of ours.
inline constexpr size_t kMaxWindowStateFile = 1u << 20;

// The whole file, envelope included.
std::string EncodeWindowState(const WindowState& state);

// nullopt for anything but a complete, well-formed file: every length is checked against the
// bytes that remain, list keys must be in range, and nothing may follow the length.
std::optional<WindowState> DecodeWindowState(std::string_view file);

enum class StateLoad { NoFile, Loaded, Damaged };

// NoFile when no regular file is at `path`; Damaged when it cannot be read, is larger than
// kMaxWindowStateFile or does not decode. `out` is written only on Loaded.
StateLoad LoadWindowStateFile(const std::string& path, WindowState& out);

// Writes a temporary file beside `path` (`path`.tmp.<process id>, mode 0644, created new: never
// through a link) and renames it over `path`, so an interrupted store leaves the previous file
// whole. False when any step failed; `error`, when given, then holds the reason.
bool StoreWindowStateFile(const std::string& path, const WindowState& state, std::string* error = nullptr);

}  // namespace vantrel
