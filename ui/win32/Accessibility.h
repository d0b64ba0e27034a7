// Names by meaning for assistive technology ("Семь" for the button "7"). Two ways, so that every
// reader gets them: Active Accessibility's dynamic annotation, which the system's own objects
// and UI Automation's proxies read (Wine 8 answers it with E_NOTIMPL, which is no fault), and,
// for the push buttons, an object of the button's own that it answers WM_GETOBJECT with: the
// system's standard object for the button, with the name by meaning, the role push button and
// the default action "Нажать", which Wine's standard object (role client, no action) lacks. So a
// reader gets the same answers on Windows and under Wine.
//
// The display is also a polite live region: a reader speaks its value, when told that it
// changed, wherever the focus is, after what it is saying; so the result of "=" is heard with
// the focus on the button.
#pragma once

#include <windows.h>

#include <string_view>

namespace tsifromer {

void AnnotateName(HWND control, std::string_view name);
// The control's live setting, polite, for the system's objects and UI Automation's proxies to
// read (Wine 8 keeps no annotations, as above).
void MakePoliteLiveRegion(HWND control);
// Tells readers that the live region's content, its value, changed.
void LiveRegionChanged(HWND control);
// Drops the annotations of a control about to be destroyed.
void ClearAnnotations(HWND control);
// Lets go of the annotation service; before COM is shut down.
void EndAnnotations();

}  // namespace tsifromer
