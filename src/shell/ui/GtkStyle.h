#pragma once

class wxWindow;

namespace vantrel {

// Makes GTK's entries, buttons and drop lists inside `window` as compact as the window's
// layout expects: the layout gives them 19 to 28 layout units, less than the padding of GTK's
// default theme allows, which would cut their text. Does nothing off GTK.
void UseCompactControls(wxWindow* window);

// The style rules themselves, installed once for the whole program.
void ApplyCompactStyle();

}  // namespace vantrel
