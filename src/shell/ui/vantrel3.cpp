#include "shell/ui/vantrel3.h"

#include <string>

vantrel3::vantrel3() : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(("Vantrel " + std::string("3.5.2")).c_str())) {}
