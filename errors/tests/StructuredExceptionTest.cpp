// Windows only: processor faults in our own code, inside a guard, arrive there as their fault
// kinds through the vectored handler, and the program goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "errors/Faults.h"

namespace tsifromer {
namespace {

// Opaque to the optimiser, so that the faulting instructions are really executed and their
// callers keep the guard (noipa: GCC would otherwise find the callees cannot throw).
volatile int g_zero = 0;
int* volatile g_null = nullptr;

[[gnu::noipa]] int DivideByZero(int dividend) {
    return dividend / g_zero;
}

[[gnu::noipa]] int ReadNull() {
    return *g_null;
}

// What a guard as the driver's learns through FaultInFlight, copied out of its catch block.
struct Guarded {
    bool caught = false;
    std::string className;
    std::string message;
    std::uint32_t statusCode = 0;  // of an EExternal

    template <class Body>
    explicit Guarded(Body body) {
        try {
            body();
        } catch (...) {
            const CaughtFault fault = FaultInFlight();
            caught = fault.fault != nullptr;
            className = fault.className;
            message = fault.message;
            if (const auto* external = dynamic_cast<const EExternal*>(fault.fault))
                statusCode = external->StatusCode();
        }
    }
};

class StructuredExceptions : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { InstallSystemFaultHandler(); }
};

TEST_F(StructuredExceptions, IntegerDivisionByZeroBecomesDivByZero) {
    const Guarded guarded([] { static_cast<void>(DivideByZero(7)); });
    ASSERT_TRUE(guarded.caught);
    EXPECT_EQ(guarded.className, "EDivByZero");
    EXPECT_EQ(guarded.message, "Division by zero");
    EXPECT_EQ(guarded.statusCode, status::kIntDivideByZero);
}

TEST_F(StructuredExceptions, NullReadBecomesAccessViolationNamingOurModule) {
    const Guarded guarded([] { static_cast<void>(ReadNull()); });
    ASSERT_TRUE(guarded.caught);
    EXPECT_EQ(guarded.className, "EAccessViolation");
    EXPECT_EQ(guarded.statusCode, status::kAccessViolation);
    EXPECT_EQ(guarded.message.rfind("Access violation at address ", 0), 0u) << guarded.message;
    EXPECT_NE(guarded.message.find(" in module 'errors_tests.exe'. Read of address 00000000"),
              std::string::npos)
        << guarded.message;
}

TEST_F(StructuredExceptions, GuardsKeepWorkingAfterManyFaults) {
    int caughtCount = 0;
    for (int i = 0; i < 1000; ++i) {
        const Guarded guarded([i] {
            if (i % 2 == 0)
                static_cast<void>(DivideByZero(i));
            else
                static_cast<void>(ReadNull());
        });
        if (guarded.caught) ++caughtCount;
    }
    EXPECT_EQ(caughtCount, 1000);
}

}  // namespace
}  // namespace tsifromer
