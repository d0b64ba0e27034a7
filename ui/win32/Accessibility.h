// Names by meaning for assistive technology ("Семь" for the button "7"), through Active
// Accessibility's dynamic annotation. Where the system cannot annotate (Wine 8 answers
// E_NOTIMPL), the controls keep their captions as names: no fault.
#pragma once

#include <windows.h>

#include <string_view>

namespace tsifromer {

void AnnotateName(HWND control, std::string_view name);
// Drops the annotations of a control about to be destroyed.
void ClearAnnotations(HWND control);
// Lets go of the annotation service; before COM is shut down.
void EndAnnotations();

}  // namespace tsifromer
