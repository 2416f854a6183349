#pragma once
// The rich-text markup of the program's messages ("QTF"): the subset its texts use.
//
//   "&"            paragraph break
//   "[* text]"     bold; "[/ ...]" italic; "[_ ...]" underline; groups nest: "[* [@6 red bold]]"
//   "[@6 text]"    text colour from the palette 0..9, or "[@(r.g.b) ...]"
//   "`c"           the character c itself (how QtfEscape protects data)
//   "\1...\1"      raw text
// The format codes after "[" end at the first blank, which belongs to the codes. Codes this
// renderer does not draw (sizes, fonts, paper colours, alignment, links) are skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/QtfEscape.h"

namespace vantrel {

struct QtfRun {
    std::string text;   // UTF-8 bytes as given
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int32_t color = -1; // 0xRRGGBB, or -1 for the default colour
    bool operator==(const QtfRun&) const = default;
};

struct QtfParagraph {
    std::vector<QtfRun> runs;
    bool operator==(const QtfParagraph&) const = default;
};

// Splits markup into paragraphs of runs; adjacent runs of the same look are merged.
// Unbalanced brackets never fail: a "]" without its "[" is dropped, open groups end at the end.
std::vector<QtfParagraph> ParseQtf(std::string_view qtf);

// The palette of "[@n": black, light grey, white, red, green, blue, light red, white grey,
// light cyan, yellow.
int32_t QtfPaletteColor(int index);

// The text alone, paragraphs joined by line feeds.
std::string QtfToPlainText(std::string_view qtf);

// Pango-style markup (<b>, <i>, <u>, <span foreground="#rrggbb">, entities for & < > " ')
// with paragraphs joined by line feeds, as GTK labels take it. With wrapColumns > 0, a line
// longer than that many characters breaks at its last blank before the limit (or at the limit
// when it has none).
std::string QtfToMarkup(std::string_view qtf, size_t wrapColumns = 0);

// The paragraphs with line breaks inserted as QtfToMarkup does; a break is a paragraph of its
// own, so each result paragraph is one line.
std::vector<QtfParagraph> WrapQtf(std::vector<QtfParagraph> paragraphs, size_t wrapColumns);

}  // namespace vantrel
