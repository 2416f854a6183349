#pragma once
#include <wx/frame.h>

// The main window. This first cut only opens; the layout, state and handlers grow on it.
class vantrel3 : public wxFrame {
public:
    vantrel3();
    std::string versionstring = "3.5.2";
};
