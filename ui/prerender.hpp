// Texts rendered ahead of the frame that first shows them: the menu's labels
// at start-up, everything else the menu and the help pages may show in the
// time the frame pacer would otherwise sleep. The first frame of a help page
// or of a lit button then costs no more than any other frame.
#pragma once

namespace ui {

// Opens the font at every size the menu and the help pages use; throws
// GameFileError when it cannot be opened.
void open_fonts();
// Renders the menu buttons' labels as they stand now and plans the rest,
// most wanted first. Call after the buttons are built. A text that cannot be
// rendered is left for the frame that shows it to report.
void start_prerender();
// Renders the next planned text not yet kept; false when none is left.
bool prerender_next();
// Nothing planned, as before start_prerender; the texts kept stay kept
// (init_draw drops them).
void init_prerender();

}  // namespace ui
