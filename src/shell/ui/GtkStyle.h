#pragma once

class wxWindow;
class wxMenuItem;

namespace vantrel {

// Makes GTK's entries, buttons and drop lists inside `window` as compact as the window's
// layout expects: the layout gives them 19 to 28 layout units, less than the padding of GTK's
// default theme allows, which would cut their text. Does nothing off GTK.
void UseCompactControls(wxWindow* window);

// GTK 3 hides the images of menu entries unless an entry asks to show its own; an entry given
// a standard image asks here. Does nothing off GTK.
void ShowMenuItemImage(wxMenuItem* item);

// The style rules themselves, installed once for the whole program.
void ApplyCompactStyle();

}  // namespace vantrel
