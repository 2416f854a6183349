#pragma once
// Process-wide settings the program makes before anything else runs. main() calls this first;
// the window tests' main does the same, and tests that run the program's code under the
// conditions these settings are for call it too, so they see what the program does rather than
// what a setup of their own would do.

namespace vantrel {

// - SIGXFSZ is ignored. A file-size limit (ulimit -f, prlimit --fsize) would otherwise end the
//   process in the middle of an export, a split or an index build: no message, the grid and the
//   window state lost, a hidden temporary file left beside the target. Ignored, the write fails
//   with EFBIG instead, and every writer reports that as it reports a full disk.
// - GTK is told to use X11: the window relies on it (placement, the desktop's window manager),
//   never on Wayland.
void PrepareProcess();

}  // namespace vantrel
