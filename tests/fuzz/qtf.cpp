// The message markup: any text renders without failing; escaped text renders as itself; the
// markup handed to GTK labels is well formed (every tag closed, every entity known) and says
// exactly the text of the wrapped paragraphs.
//
// Input: one byte choosing the wrap width, then the markup.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/Qtf.h"
#include "base/QtfEscape.h"
#include "FuzzCheck.h"

using namespace vantrel;
using vantrel::fuzzing::Check;

namespace {

void CollectText(GMarkupParseContext*, const gchar* text, gsize length, gpointer out, GError**) {
    static_cast<std::string*>(out)->append(text, length);
}

// The text of `markup` as Pango's parser (GMarkup) reads it; false when it refuses it.
bool MarkupText(const std::string& markup, std::string& text) {
    GMarkupParser parser{};
    parser.text = CollectText;
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags{}, &text, nullptr);
    const std::string whole = "<markup>" + markup + "</markup>";
    GError* error = nullptr;
    const bool ok = g_markup_parse_context_parse(context, whole.data(), static_cast<gssize>(whole.size()), &error) &&
                    g_markup_parse_context_end_parse(context, &error);
    if (error) std::fprintf(stderr, "detail: GMarkup: %s\n", error->message);
    g_clear_error(&error);
    g_markup_parse_context_free(context);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t wrap = data[0] % 4 == 0 ? 0 : data[0] % 80;
    const std::string_view qtf(reinterpret_cast<const char*>(data) + 1, size - 1);

    Check(QtfToPlainText(QtfEscape(qtf)) == qtf, "escaped text does not render as itself");

    const std::string markup = QtfToMarkup(qtf, wrap);
    std::string expected;
    bool first = true;
    for (const QtfParagraph& p : WrapQtf(ParseQtf(qtf), wrap)) {
        if (!first) expected.push_back('\n');
        first = false;
        for (const QtfRun& r : p.runs) expected += r.text;
    }
    if (wrap == 0) Check(expected == QtfToPlainText(qtf), "the plain text differs from the paragraphs");
    // GTK sees valid UTF-8 (the window maps other bytes first) and stops at a zero byte.
    if (g_utf8_validate(markup.data(), static_cast<gssize>(markup.size()), nullptr) &&
        markup.find('\0') == std::string::npos) {
        // The parser reads CR LF and a lone CR as a line feed, as XML does, and sees only the
        // text between two tags at once: where the text holds a CR, line ends are left out.
        auto withoutLineEnds = [](std::string t) {
            std::erase(t, '\r');
            std::erase(t, '\n');
            return t;
        };
        std::string text;
        Check(MarkupText(markup, text), "the label markup is not well formed");
        if (expected.find('\r') != std::string::npos) {
            text = withoutLineEnds(text);
            expected = withoutLineEnds(expected);
        }
        Check(text == expected, "the label markup says another text");
    }
    return 0;
}
