// The guards: no fault leaves a handler (the window guard, TForm::Guard) or a dispatch of the
// message loop (the loop guard, TApplication::notify) unreported, and a fault outside the loop
// gets the last-resort report.
#pragma once

#include <string>

namespace tsifromer {

// The last-resort report for a fault outside the message loop, inside a catch block: the
// "Application Error" box when the application object exists, else the same text on stderr.
void ReportFaultOutsideLoop(const std::string& moduleName) noexcept;

}  // namespace tsifromer
