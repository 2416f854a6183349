/*
 * Parses the program's QTF subset into paragraphs of styled runs and renders them as plain text or
 * Pango markup. ParseQtf walks the text once with a stack of looks: "[" pushes a copy changed by
 * ReadCodes, "]" pops it, and each literal byte goes to Builder, which opens a new run whenever
 * the look changes. WrapQtf splits each paragraph into lines of character cells. QtfToMarkup turns
 * each run into nested tags around escaped text.
 */
#include "base/Qtf.h"

#include <cctype>
#include <cstdio>

namespace vantrel {

int32_t QtfPaletteColor(int index) {
    static const int32_t palette[10] = {0x000000, 0xC0C0C0, 0xFFFFFF, 0x800000, 0x008000,
                                        0x000080, 0xFF0000, 0xF0F0F0, 0x00FFFF, 0x808000};
    // An index outside 0..9 gives -1, which ReadCodes treats as no colour.
    return index >= 0 && index < 10 ? palette[index] : -1;
}

namespace {

// The style in force at one nesting level; color -1 means the default colour.
struct Look {
    bool bold = false, italic = false, underline = false;
    int32_t color = -1;
};

class Builder {
public:
    // Appends one byte to the last run of the last paragraph and starts a new run when any of the
    // four style fields differs, so "[* a]b" gives a bold run "a" and a plain run "b".
    void Add(char c, const Look& look) {
        if (paras_.empty()) paras_.emplace_back();
        auto& runs = paras_.back().runs;
        if (runs.empty() || runs.back().bold != look.bold || runs.back().italic != look.italic ||
            runs.back().underline != look.underline || runs.back().color != look.color) {
            QtfRun r;
            r.bold = look.bold;
            r.italic = look.italic;
            r.underline = look.underline;
            r.color = look.color;
            runs.push_back(std::move(r));
        }
        runs.back().text.push_back(c);
    }
    void Break() {
        // A break before any text first makes the empty paragraph it ends, so "&x" gives two
        // paragraphs, the first empty.
        if (paras_.empty()) paras_.emplace_back();
        paras_.emplace_back();
    }
    std::vector<QtfParagraph> Take() { return std::move(paras_); }

private:
    std::vector<QtfParagraph> paras_;
};

// Reads "(r.g.b)" at s[i]; returns the colour or -1, and moves i past what it read.
int32_t ReadRgb(std::string_view s, size_t& i) {
    // Each part takes digits until its value reaches 1000 and ignores the rest, so long numbers
    // cannot overflow; values above 255 are clamped, so "(300.0.12)" gives 0xFF000C.
    int v[3] = {0, 0, 0};
    // k starts after the "(" the caller found at s[i].
    size_t k = i + 1;
    for (int part = 0; part < 3; ++part) {
        int n = 0;
        bool any = false;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            if (n < 1000) n = n * 10 + (s[k] - '0');
            ++k;
            any = true;
        }
        // A part without digits fails, with i left where reading stopped so the caller continues
        // from there.
        if (!any) {
            i = k;
            return -1;
        }
        v[part] = n > 255 ? 255 : n;
        if (part < 2) {
            if (k < s.size() && s[k] == '.') ++k;
            else {
                i = k;
                return -1;
            }
        }
    }
    // A missing ")" is tolerated and the colour still stands.
    if (k < s.size() && s[k] == ')') ++k;
    i = k;
    return (v[0] << 16) | (v[1] << 8) | v[2];
}

// Reads the format codes after "[" up to and including the blank that ends them.
void ReadCodes(std::string_view s, size_t& i, Look& look) {
    while (i < s.size()) {
        char c = s[i];
        // The blank that ends the codes is consumed, so "[* a]" has the text "a", not " a".
        if (c == ' ') {
            ++i;
            return;
        }
        // These end the codes without being consumed, so ParseQtf handles them next: "[*]" pushes
        // a bold look that its "]" pops at once.
        if (c == ']' || c == '[' || c == '&' || c == '\n') return;
        ++i;
        switch (c) {
            case '*': look.bold = !look.bold; break;
            case '/': look.italic = !look.italic; break;
            case '_': look.underline = !look.underline; break;
            case '@':
            case '$': {
                int32_t col = -1;
                if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                    col = QtfPaletteColor(s[i] - '0');
                    ++i;
                } else if (i < s.size() && s[i] == '(') {
                    col = ReadRgb(s, i);
                } else if (i < s.size()) {
                    ++i;  // a named colour this renderer does not know
                }
                // Only "@" sets the text colour; "$" reads its argument and discards it.
                if (c == '@' && col >= 0) look.color = col;
                break;
            }
            case '^':
            case '!': {  // link or font name, closed by the same character
                // An unclosed name runs to the end of the text, which ends parsing.
                size_t end = s.find(c, i);
                i = end == std::string_view::npos ? s.size() : end + 1;
                break;
            }
            case ':': {  // a label, closed by ":"
                size_t end = s.find(':', i);
                i = end == std::string_view::npos ? s.size() : end + 1;
                break;
            }
            default:
                // sizes, alignment and other codes: skip the code and any digits after it
                while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
                break;
        }
    }
}

}  // namespace

std::vector<QtfParagraph> ParseQtf(std::string_view s) {
    Builder b;
    // The stack never drops below its first, default look, because "]" pops only above it.
    std::vector<Look> stack{Look{}};
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '`') {
            // A backquote at the very end adds nothing; i jumps past the end and the loop stops.
            if (i + 1 < s.size()) b.Add(s[i + 1], stack.back());
            i += 2;
        } else if (c == '\1') {
            // Raw text runs to the next \1 or to the end, and every byte in it, "[" and "&"
            // included, is added as text.
            size_t end = s.find('\1', i + 1);
            if (end == std::string_view::npos) end = s.size();
            for (size_t k = i + 1; k < end; ++k) b.Add(s[k], stack.back());
            // Without a closing \1, end is s.size() and i lands one past it, which still ends the
            // loop.
            i = end + 1;
        } else if (c == '&' || c == '\n') {
            b.Break();
            ++i;
        } else if (c == '[') {
            // A group starts from the current look and its codes toggle from there: "[* [* x]]"
            // makes x plain again.
            Look look = stack.back();
            ++i;
            ReadCodes(s, i, look);
            stack.push_back(look);
        } else if (c == ']') {
            if (stack.size() > 1) stack.pop_back();
            ++i;
        } else {
            b.Add(c, stack.back());
            ++i;
        }
    }
    return b.Take();
}

// An empty text parses to no paragraphs and gives an empty string.
std::string QtfToPlainText(std::string_view qtf) {
    std::string out;
    bool first = true;
    for (const auto& p : ParseQtf(qtf)) {
        if (!first) out.push_back('\n');
        first = false;
        for (const auto& r : p.runs) out += r.text;
    }
    return out;
}

namespace {

// Escapes the five characters Pango markup reserves; every other byte, UTF-8 included, passes as
// it is.
void AppendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out.push_back(c);
        }
    }
}

}  // namespace

std::vector<QtfParagraph> WrapQtf(std::vector<QtfParagraph> paragraphs, size_t wrapColumns) {
    // wrapColumns 0 returns the paragraphs untouched.
    if (wrapColumns == 0) return paragraphs;
    struct Cell {
        std::string text;  // one character (its UTF-8 bytes)
        size_t run;
    };
    std::vector<QtfParagraph> out;
    for (const auto& p : paragraphs) {
        std::vector<Cell> cells;
        for (size_t r = 0; r < p.runs.size(); ++r) {
            for (char c : p.runs[r].text) {
                // A UTF-8 continuation byte joins the previous cell when that cell came from the
                // same run, so a column counts characters, not bytes.
                bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                if (continuation && !cells.empty() && cells.back().run == r) cells.back().text.push_back(c);
                else cells.push_back({std::string(1, c), r});
            }
        }
        // Rebuilds one line from cells [from, to), merging neighbouring cells of equal style back
        // into runs.
        auto emit = [&](size_t from, size_t to) {
            QtfParagraph line;
            for (size_t k = from; k < to; ++k) {
                const QtfRun& style = p.runs[cells[k].run];
                if (line.runs.empty() || !(line.runs.back().bold == style.bold && line.runs.back().italic == style.italic &&
                                           line.runs.back().underline == style.underline &&
                                           line.runs.back().color == style.color)) {
                    QtfRun run = style;
                    run.text.clear();
                    line.runs.push_back(std::move(run));
                }
                line.runs.back().text += cells[k].text;
            }
            out.push_back(std::move(line));
        };
        size_t start = 0;
        // An empty paragraph still yields one empty line, so blank lines between paragraphs
        // survive.
        if (cells.empty()) out.emplace_back();
        while (start < cells.size()) {
            // Example with wrapColumns 5 and "ab cd efg": 9 cells exceed 5, cut is 5, cells[5] is
            // the blank, so "ab cd" is emitted, start becomes 6, and the 3 remaining cells give
            // "efg".
            if (cells.size() - start <= wrapColumns) {
                emit(start, cells.size());
                break;
            }
            size_t cut = start + wrapColumns;
            size_t blank = cut;
            while (blank > start && cells[blank].text != " ") --blank;
            if (blank > start) {
                emit(start, blank);
                // The blank at the break is dropped rather than carried to the next line.
                start = blank + 1;
            } else {
                // With no blank in reach, the line breaks at exactly wrapColumns cells.
                emit(start, cut);
                start = cut;
            }
        }
    }
    return out;
}

std::string QtfToMarkup(std::string_view qtf, size_t wrapColumns) {
    std::string out;
    bool first = true;
    for (const auto& p : WrapQtf(ParseQtf(qtf), wrapColumns)) {
        if (!first) out.push_back('\n');
        first = false;
        for (const auto& r : p.runs) {
            std::string open, close;
            // Tags nest: each one closes before those opened ahead of it.
            auto wrap = [&](bool on, const std::string& openTag, const std::string& closeTag) {
                if (!on) return;
                open += openTag;
                close = closeTag + close;
            };
            // The colour span is opened first and so is the outermost tag: a bold red run gives
            // <span foreground="#ff0000"><b>text</b></span>.
            if (r.color >= 0) {
                char buf[40];
                // %06x keeps leading zeros, so 0x000080 becomes "#000080".
                std::snprintf(buf, sizeof buf, "<span foreground=\"#%06x\">", static_cast<unsigned>(r.color));
                wrap(true, buf, "</span>");
            }
            wrap(r.bold, "<b>", "</b>");
            wrap(r.italic, "<i>", "</i>");
            wrap(r.underline, "<u>", "</u>");
            out += open;
            AppendEscaped(out, r.text);
            out += close;
        }
    }
    return out;
}

}  // namespace vantrel
