// What assistive technology reads and edits of a TEditField: its text, caret and selection,
// as it did of the line edit.
#pragma once

namespace tsifromer {

// Makes Qt's accessibility answer for every TEditField; once is enough, more does no harm.
void InstallEditFieldAccessibility();

}  // namespace tsifromer
