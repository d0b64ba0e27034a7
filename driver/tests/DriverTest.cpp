// The real tsifromer-keys program, fed standard input and compared on standard output byte for
// byte, under LC_ALL=C (so the separator at start is ".").
#include <gtest/gtest.h>

#include <string>

#include "driver/tests/KeysProgram.h"

namespace {

using tsifromer::testing::ProgramRun;
using tsifromer::testing::RunKeysProgram;
using tsifromer::testing::StateLine;
using tsifromer::testing::UnknownLine;

// Stands for an empty text met by a conversion: sqr before any key finds the display still empty,
// and parse with or without its trailing space parses the empty text, so that row expects this
// line twice.
const std::string kEmptyFault = "fault EConvertError: '' is not a valid floating point value.\n";

// One whole run: everything sent and everything expected back, so that a missing, extra or
// misplaced answer line fails the row. input and output are std::string because some rows hold NUL
// bytes, where a C string would end.
struct Case {
    const char* name;
    std::string input;
    // A key that faults adds two lines, the fault and then the state it left. After 5 / 0 the
    // state is entry=1 op=4 acc=5 with 0 shown, and the faulting = changes none of it, so the same
    // state line stands on both sides of the fault line.
    std::string output;
};

// The format and parse rows can be checked by hand: the first four hex digits hold the sign bit
// and an exponent biased by 3FFF, the other sixteen the significand with its leading one written
// out. 3FFF with C000000000000000 is 1.5, and BFFF makes it negative. For 12345678901234567890 the
// exponent 403E is 63 above the bias, so the significand AB54A98CEB1F0AD2 is the integer itself in
// hex.
TEST(KeysProgram, AnswersEveryCommandLine) {
    // Built by count, since a literal holding only a NUL would convert to an empty string.
    const std::string nul(1, '\0');
    // A StateLine gives entry, op, accumulator, operand and display, with op 0 for none and 1 to 4
    // for + - * /. In the worked chain 12 + 3 * shows 15, as the pending sum is done before op
    // becomes 3, and 2 = gives 30. A second = leaves 30, and - straight after + only turns op from
    // 1 to 2. In 4 + sqr = the function squares the 4 on display, sets entry to 1 and leaves
    // operand at 4, so = adds 16 to 4.
    const Case cases[] = {
        {"worked chain with the comma",
         "sep ,\n\xD1\x81\n1\n2\n+\n3\n*\n2\n=\n=\n+\n-\n5\n=\n7\n/\n2\n=\n",
         StateLine(0, 0, 0, 0, "") + StateLine(0, 0, 0, 0, "0") + StateLine(1, 0, 0, 0, "1") +
             StateLine(1, 0, 0, 0, "12") + StateLine(0, 1, 12, 0, "12") +
             StateLine(1, 1, 12, 0, "3") + StateLine(0, 3, 15, 0, "15") +
             StateLine(1, 3, 15, 0, "2") + StateLine(0, 0, 30, 0, "30") +
             StateLine(0, 0, 30, 0, "30") + StateLine(0, 1, 30, 0, "30") +
             StateLine(0, 2, 30, 0, "30") + StateLine(1, 2, 30, 0, "5") +
             StateLine(0, 0, 25, 0, "25") + StateLine(1, 0, 25, 0, "7") +
             StateLine(0, 4, 7, 0, "7") + StateLine(1, 4, 7, 0, "2") +
             StateLine(0, 0, 3.5, 0, "3,5")},
        {"separator at start comes from the locale", "1\n,\n5\n+\n",
         StateLine(1, 0, 0, 0, "1") + StateLine(1, 0, 0, 0, "1.") + StateLine(1, 0, 0, 0, "1.5") +
             StateLine(0, 1, 1.5, 0, "1.5")},
        {"fault line comes before the state", "5\n/\n0\n=\n",
         StateLine(1, 0, 0, 0, "5") + StateLine(0, 4, 5, 0, "5") + StateLine(1, 4, 5, 0, "0") +
             "fault EZeroDivide: Floating point division by zero.\n" + StateLine(1, 4, 5, 0, "0")},
        {"function at start faults on the empty display", "sqr\nc\n2\n+\n3\n=\n",
         kEmptyFault + StateLine(0, 0, 0, 0, "") + StateLine(0, 0, 0, 0, "0") +
             StateLine(1, 0, 0, 0, "2") + StateLine(0, 1, 2, 0, "2") + StateLine(1, 1, 2, 0, "3") +
             StateLine(0, 0, 5, 0, "5")},
        {"result of a function joins the sum", "4\n+\nsqr\n=\n",
         StateLine(1, 0, 0, 0, "4") + StateLine(0, 1, 4, 0, "4") + StateLine(1, 1, 4, 4, "16") +
             StateLine(0, 0, 20, 4, "20")},
        {"empty line and a line with CR are unknown", "\n5\r\n",
         UnknownLine("") + UnknownLine("5\r")},
        {"CR before LF belongs to the set text", "set 5\r\nsqr\r\nsqr\n",
         StateLine(1, 0, 0, 0, "5\r") + UnknownLine("sqr\r") +
             "fault EConvertError: '5\r' is not a valid floating point value.\n" +
             StateLine(1, 0, 0, 0, "5\r")},
        {"last line without LF counts", "1\n2",
         StateLine(1, 0, 0, 0, "1") + StateLine(1, 0, 0, 0, "12")},
        {"no input, no output", "", ""},
        {"NUL bytes in set are kept", "set 1" + nul + "2\n+\n",
         StateLine(1, 0, 0, 0, "1" + nul + "2") + "fault EConvertError: '1" + nul +
             "2' is not a valid floating point value.\n" + StateLine(1, 0, 0, 0, "1" + nul + "2")},
        {"NUL byte alone is an unknown command", nul + "\n", UnknownLine(nul)},
        {"bare set empties the display", "7\nset\nset \n",
         StateLine(1, 0, 0, 0, "7") + StateLine(1, 0, 0, 0, "") + StateLine(1, 0, 0, 0, "")},
        {"set text is taken whole, blanks included", "set  12a \nsqr\n",
         StateLine(1, 0, 0, 0, " 12a ") +
             "fault EConvertError: ' 12a ' is not a valid floating point value.\n" +
             StateLine(1, 0, 0, 0, " 12a ")},
        {"Latin c clears too", "7\nc\n", StateLine(1, 0, 0, 0, "7") + StateLine(0, 0, 0, 0, "0")},
        {"captions match exactly", "C\nSQR\nsqr \n 1\n++\n",
         UnknownLine("C") + UnknownLine("SQR") + UnknownLine("sqr ") + UnknownLine(" 1") +
             UnknownLine("++")},
        {"separator must be one byte", "sep ;\n1\n,\nsep ab\n,\nsep\nsep \n",
         StateLine(0, 0, 0, 0, "") + StateLine(1, 0, 0, 0, "1") + StateLine(1, 0, 0, 0, "1;") +
             StateLine(1, 0, 0, 0, "1;") + StateLine(1, 0, 0, 0, "1;.") +
             StateLine(1, 0, 0, 0, "1;.") + StateLine(1, 0, 0, 0, "1;.")},
        {"a separator that is part of a number gives a full stop",
         "sep 7\n1\n,\n5\n+\n2\n,\n2\n5\n=\nsep +\nc\n,\nsep E\nc\n,\nsep  \nc\n,\n",
         StateLine(0, 0, 0, 0, "") + StateLine(1, 0, 0, 0, "1") + StateLine(1, 0, 0, 0, "1.") +
             StateLine(1, 0, 0, 0, "1.5") + StateLine(0, 1, 1.5, 0, "1.5") +
             StateLine(1, 1, 1.5, 0, "2") + StateLine(1, 1, 1.5, 0, "2.") +
             StateLine(1, 1, 1.5, 0, "2.2") + StateLine(1, 1, 1.5, 0, "2.25") +
             StateLine(0, 0, 3.75, 0, "3.75") + StateLine(0, 0, 3.75, 0, "3.75") +
             StateLine(0, 0, 0, 0, "0") + StateLine(1, 0, 0, 0, "0.") +
             StateLine(1, 0, 0, 0, "0.") + StateLine(0, 0, 0, 0, "0") +
             StateLine(1, 0, 0, 0, "0.") + StateLine(1, 0, 0, 0, "0.") +
             StateLine(0, 0, 0, 0, "0") + StateLine(1, 0, 0, 0, "0.")},
        {"format reads hex in either case",
         "format 3fff8000000000000000\n"
         "format 3FFFC000000000000000\n"
         "format bfffc000000000000000\n"
         "sep ,\nformat 4000C90FDAA22168C235\n",
         "text=1\ntext=1.5\ntext=-1.5\n" + StateLine(0, 0, 0, 0, "") + "text=3,14159265358979\n"},
        {"format shows the special patterns",
         "format 7FFF8000000000000000\n"
         "format FFFF8000000000000000\n"
         "format 7FFFC000000000000000\n"
         "format 00000000000000000001\n",
         "text=INF\ntext=-INF\ntext=NAN\ntext=0\n"},
        {"format needs exactly twenty hex digits",
         "format 3FFF800000000000000\nformat 3FFF80000000000000000\n"
         "format 3FFF80000000000000G0\nformat\nformat \nformat  3FFF8000000000000000\n"
         "format 0x3FFF80000000000000\n",
         UnknownLine("format 3FFF800000000000000") + UnknownLine("format 3FFF80000000000000000") +
             UnknownLine("format 3FFF80000000000000G0") + UnknownLine("format") +
             UnknownLine("format ") + UnknownLine("format  3FFF8000000000000000") +
             UnknownLine("format 0x3FFF80000000000000")},
        {"parse answers in upper-case hex",
         "parse 1.5\nparse -0\nparse 0.1\nparse 12345678901234567890\n",
         "value=3FFFC000000000000000\nvalue=80000000000000000000\n"
         "value=3FFBCCCCCCCCCCCCCCCD\nvalue=403EAB54A98CEB1F0AD2\n"},
        {"parse faults with the text quoted", "parse\nparse \nparse 1,5\nparse  x \n",
         kEmptyFault + kEmptyFault +
             "fault EConvertError: '1,5' is not a valid floating point value.\n" +
             "fault EConvertError: ' x ' is not a valid floating point value.\n"},
        {"parse follows the separator", "sep ,\nparse 1,5\n",
         StateLine(0, 0, 0, 0, "") + "value=3FFFC000000000000000\n"},
    };
    // Each row starts a process of its own, so a separator set by sep or a pending operation
    // cannot reach the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun result = RunKeysProgram(c.input);
        // Faults and unknown commands are answers and leave the status at 0. EXPECT rather than
        // ASSERT lets the output be compared and the later rows run after a mismatch.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, c.output);
    }
}

}  // namespace
