// Writes the program's icon, the mark the window shows, as a PNG file: the desktop entry names
// it. Run by the build; it needs no display.
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

#include "shell/ui/Images.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::fprintf(stderr, "wxWidgets could not start\n");
        return 1;
    }
    wxImage::AddHandler(new wxPNGHandler);
    const wxImage icon = vantrel::MarkImage(64);
    if (!icon.IsOk() || !icon.SaveFile(wxString::FromUTF8(argv[1]), wxBITMAP_TYPE_PNG)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
