// What the error boxes say: the box for a caught fault and the last-resort box for a fault
// outside the message loop. The toolkit layers only show what these compose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "errors/Faults.h"
#include "errors/Fpu.h"

namespace tsifromer {

// Message-box flags, with the values the Windows message box gives them.
namespace box {
inline constexpr unsigned kOk = 0x0000;
inline constexpr unsigned kIconError = 0x0010;
inline constexpr unsigned kTaskModal = 0x2000;
inline constexpr int kIdOk = 1;  // the result of the OK button
}  // namespace box

struct MessageBoxRequest {
    std::string text;     // UTF-8, shown as plain text
    std::string caption;  // UTF-8
    unsigned flags = box::kOk;
    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

// EAbort is the silent kind: a guard that catches it shows nothing.
bool IsSilentFault(const Exception& fault);

// The box for a caught fault: its message with the final full stop, under the application's
// title, with one OK button and the error icon.
//
// The conversion fault's message quotes the whole display text, which may be a pasted
// paragraph or megabytes: the box quotes a text of up to kQuotedTextLimit characters exactly,
// and of a longer one its first kQuotedTextLimit characters followed by "…", so that the box
// stays within the screen. Characters are counted as a reader sees them in the UTF-8 text: a
// base with its combining marks (up to 30 of them) is one and is never cut; a mark at the very
// start, with no base before it, and an invalid byte are one each. In a shortened quote an invalid
// byte shows as U+FFFD, a control character or a line or paragraph separator as its visible symbol
// (U+2400 to U+2421, U+2424), so that no line breaks inside it; nothing else is added. The
// fault's own message is left whole.
inline constexpr std::size_t kQuotedTextLimit = 64;
MessageBoxRequest FaultBox(const Exception& fault, std::string_view applicationTitle);

// The last-resort text, "Exception %s in module %s at %p.\r\n%s%s\r\n": the kind's class name,
// the module's file name, the fault address as an offset into that module, the message, and
// "." when the message is not empty and does not end in one. Cut to 1023 bytes, never inside
// a character.
std::string LastResortText(std::string_view className, std::string_view moduleName,
                           std::uintptr_t moduleOffset, std::string_view message);

// The last-resort box for a caught fault (FaultInFlight): that text under "Application Error",
// task-modal, with the error icon.
MessageBoxRequest LastResortBox(const CaughtFault& fault, std::string_view moduleName,
                                std::uintptr_t moduleOffset);

// What every guard's catch block does: hands `report` the fault in flight, or for a foreign
// exception a plain Exception with its message, after a fault of the processor or the system
// has reset the unit, so that nothing runs on a faulted one. Only inside a catch block.
template <typename Report>
void ReportFaultInFlight(Report&& report) {
    const CaughtFault caught = FaultInFlight();
    if (dynamic_cast<const EExternal*>(caught.fault) != nullptr) ResetFpu();
    if (caught.fault != nullptr)
        report(*caught.fault);
    else
        report(Exception(std::string(caught.message)));
}

}  // namespace tsifromer
