// Memory running out at each allocation of each kind of command, in turn, both for good and only
// once: the command's answer is the out-of-memory fault line alone, never a part of its other
// lines, and the driver goes on. The global operator new of this program fails on demand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "driver/KeyDriver.h"
#include "errors/FaultText.h"
#include "errors/Faults.h"
#include "errors/Fpu.h"

namespace {

// The allocations still to succeed before one fails; negative: none fails. With g_failOnce the
// ones after it succeed again, as when other memory has just been freed; without it every later
// one fails too, as when memory stays short.
long g_allocationsLeft = -1;
bool g_failOnce = false;
bool g_failed = false;

}  // namespace

void* operator new(std::size_t size) {
    if (g_allocationsLeft == 0) {
        g_failed = true;
        if (g_failOnce) g_allocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (g_allocationsLeft > 0) --g_allocationsLeft;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

// Not inlined: GCC 12 for MinGW, seeing free() inlined against the new above, warns of a
// mismatched pair that is none.
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace tsifromer {
namespace {

TEST(KeyDriverOutOfMemory, AnswerIsTheFaultLineOfTheFaultKind) {
    const EOutOfMemory fault = OutOfMemory();
    EXPECT_EQ(KeyDriver().OutOfMemoryAnswer(), std::string("fault ") + fault.ClassName() + ": " +
                                                   WithFinalFullStop(fault.Message()) + "\n");
}

TEST(KeyDriverOutOfMemory, EachFailingAllocationGivesTheFaultAloneAndTheDriverGoesOn) {
    ResetFpu();
    // A display too long for a string's inner buffer, so that every state line allocates.
    const std::string display = "set 12345678901234567890123456789012";
    const char* const commands[] = {
        "1",
        "sqr",
        "+",
        "=",
        "set 98765432109876543210987654321",
        "sep ,",
        "sep .",
        "format 4000C90FDAA22168C235",
        "parse 12345",
        "parse 1,5 and more text than fits",
        "no such command at all",
    };
    for (const bool once : {false, true})
        for (const char* command : commands) {
            SCOPED_TRACE(command);
            SCOPED_TRACE(once ? "memory runs out once" : "memory stays out");
            std::string expected;
            {
                KeyDriver driver;
                driver.RunCommand(display, expected);
                expected.clear();
                ASSERT_TRUE(driver.RunCommand(command, expected));
            }
            long failures = 0;
            for (long allowed = 0;; ++allowed) {
                KeyDriver driver;
                std::string setUp;
                driver.RunCommand(display, setUp);
                std::string out = "earlier answers\n";  // no room to spare for the answer
                g_failed = false;
                g_failOnce = once;
                g_allocationsLeft = allowed;
                const bool ran = driver.RunCommand(command, out);
                g_allocationsLeft = -1;
                if (!g_failed) {
                    EXPECT_TRUE(ran);
                    EXPECT_EQ(out, "earlier answers\n" + expected);
                    break;
                }
                ++failures;
                EXPECT_FALSE(ran) << "after " << allowed << " allocations";
                EXPECT_EQ(out, "earlier answers\n") << "after " << allowed << " allocations";
                out.clear();
                EXPECT_TRUE(driver.RunCommand("format 3FFF8000000000000000", out));
                EXPECT_EQ(out, "text=1\n");
            }
            EXPECT_GT(failures, 0) << "the command allocates nothing, so nothing was tried";
        }
}

}  // namespace
}  // namespace tsifromer
