// What assistive technology reads and edits of a TEditField: its text, caret and selection,
// as it did of the line edit; its extents and its characters' where they are drawn, in the
// screen's own pixels (Qt 6.4's adaptors give device-independent ones, half of what is drawn at
// scale 2).
#pragma once

namespace tsifromer {

// Makes Qt's accessibility answer for every TEditField; once is enough, more does no harm.
void InstallEditFieldAccessibility();

}  // namespace tsifromer
