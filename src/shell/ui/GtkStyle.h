#pragma once

namespace vantrel {

// Makes GTK's entries, buttons and drop lists as compact as the window's layout expects: the
// layout gives them 19 to 28 layout units, less than the padding of GTK's default theme
// allows, which would cut their text. Safe to call more than once; does nothing off GTK.
void UseCompactControls();

}  // namespace vantrel
