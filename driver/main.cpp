// tsifromer-keys: the calculator without a window. Reads commands from standard input, one per
// line, and writes one answer line per command (a fault line first where a command faults); see
// driver/KeyDriver.h for the commands. Starts like the program: the unit reset, the state zero,
// the display empty and the separator taken from the locale.
//
// No answer is lost without a word. A failed read or write is reported on standard error, in
// one line with the system's reason, and ends the program with a status of its own:
//   0  the input ended and every answer was written
//   1  standard input could not be read; the lines before the failure were answered
//   2  standard output could not be written or closed
// (Where SIGPIPE is not ignored, a reader that has gone ends the program by that signal, as
// usual.) A line longer than kMaxLineBytes is answered "error: line too long" and skipped up to
// its LF without keeping its bytes. Memory running out in a command, or while its line is read,
// makes its answer the out-of-memory fault line alone, and the next line runs as usual.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "driver/KeyDriver.h"
#include "driver/StdStreams.h"
#include "errors/Faults.h"
#include "errors/Fpu.h"

namespace {

// The longest line run as a command, in bytes before its LF: far beyond any display text, and
// still a bound on what one line can hold. A test build lowers it to keep its inputs small.
#ifdef TSIFROMER_KEYS_SHORT_LINE_BYTES
constexpr std::size_t kMaxLineBytes = TSIFROMER_KEYS_SHORT_LINE_BYTES;
#else
constexpr std::size_t kMaxLineBytes = std::size_t{256} << 20;
static_assert(kMaxLineBytes >= std::size_t{256} << 20);
#endif

constexpr int kReadFailed = 1;
constexpr int kWriteFailed = 2;

constexpr std::string_view kLineTooLong = "error: line too long\n";

using tsifromer::stdstreams::Report;

// Standard output through a buffer of its own: writing takes no memory, and every failure is
// seen with its reason. Each function returns false once a write has failed.
class Output {
  public:
    // The reason of the write that failed, an errno value.
    int Error() const { return error_; }

    bool Append(std::string_view bytes) {
        if (bytes.size() > sizeof buffer_ - used_) {
            if (!Flush()) return false;
            if (bytes.size() >= sizeof buffer_) return WriteAll(bytes.data(), bytes.size());
        }
        if (!bytes.empty()) std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        return true;
    }

    bool Flush() { return WriteAll(buffer_, std::exchange(used_, 0)); }

    // A file system may report a failed write only here. A descriptor closed from the start
    // with nothing written to it has lost nothing.
    bool Close() {
        error_ = tsifromer::stdstreams::CloseOutput();
        return error_ == 0;
    }

  private:
    bool WriteAll(const char* data, std::size_t size) {
        while (size > 0) {
            const std::ptrdiff_t done = tsifromer::stdstreams::Write(data, size);
            if (done > 0) {
                data += done;
                size -= static_cast<std::size_t>(done);
            } else {
                error_ = done == 0 ? EIO : errno;  // EIO: no progress and no reason given
                return false;
            }
        }
        return true;
    }

    char buffer_[1 << 16];
    std::size_t used_ = 0;
    int error_ = 0;
};

// Splits the input into lines and answers each. Each function returns false once a write has
// failed.
class Session {
  public:
    // Answers the lines the chunk ends and keeps the start of a line whose LF is still to come;
    // then writes out every answer, so that a controlling process gets the answers to the lines
    // it has sent before it sends more.
    bool Feed(std::string_view chunk) {
        for (std::size_t lf; (lf = chunk.find('\n')) != std::string_view::npos;) {
            if (!EndLine(chunk.substr(0, lf))) return false;
            chunk.remove_prefix(lf + 1);
        }
        Keep(chunk);
        return output_.Flush();
    }

    // The end of the input: a last line without LF counts.
    bool Finish() {
        if ((skip_ != Skip::No || !partial_.empty()) && !EndLine({})) return false;
        return output_.Flush() && output_.Close();
    }

    // After a read error: the answers are all written already.
    bool Abandon() { return output_.Close(); }

    int WriteError() const { return output_.Error(); }

  private:
    // Why the rest of the line being read is dropped.
    enum class Skip { No, TooLong, OutOfMemory };

    // The line whose last bytes before its LF are tail. The line's buffer and the answer's
    // keep their memory for the next line, so that a run of long lines reuses it rather than
    // taking fresh pages for each; once memory has run out they give it back, so that the next
    // line finds all of it free.
    bool EndLine(std::string_view tail) {
        const bool written = AnswerLine(tail);
        if (std::exchange(outOfMemory_, false)) {
            std::string().swap(partial_);
            std::string().swap(out_);
        }
        return written;
    }

    bool AnswerLine(std::string_view tail) {
        if (skip_ == Skip::No && partial_.empty() && tail.size() <= kMaxLineBytes)
            return Run(tail);  // the whole line lies in the chunk
        Keep(tail);
        switch (std::exchange(skip_, Skip::No)) {
            case Skip::TooLong:
                return output_.Append(kLineTooLong);
            case Skip::OutOfMemory:
                outOfMemory_ = true;
                return output_.Append(driver_.OutOfMemoryAnswer());
            case Skip::No:
                break;
        }
        const bool written = Run(partial_);
        partial_.clear();
        return written;
    }

    // Adds bytes to the line being read, or gives the line up.
    void Keep(std::string_view bytes) {
        if (skip_ != Skip::No || bytes.empty()) return;
        if (bytes.size() > kMaxLineBytes - partial_.size()) {
            Drop(Skip::TooLong);
            return;
        }
        try {
            // Grown by doubling, but never past the bound.
            const std::size_t needed = partial_.size() + bytes.size();
            if (needed > partial_.capacity())
                partial_.reserve(
                    std::min(std::max(needed, 2 * partial_.capacity()), kMaxLineBytes));
            partial_.append(bytes);
        } catch (const std::bad_alloc&) {
            Drop(Skip::OutOfMemory);
        }
    }

    void Drop(Skip why) {
        skip_ = why;
        std::string().swap(partial_);  // gives its memory back
    }

    bool Run(std::string_view line) {
        const bool ran = driver_.RunCommand(line, out_);
        const bool written =
            output_.Append(ran ? std::string_view(out_) : driver_.OutOfMemoryAnswer());
        out_.clear();
        if (!ran) outOfMemory_ = true;
        return written;
    }

    tsifromer::KeyDriver driver_;
    Output output_;
    std::string partial_;  // the start of a line whose LF has not arrived yet
    Skip skip_ = Skip::No;
    std::string out_;           // one command's answer, whole before any of it is written
    bool outOfMemory_ = false;  // memory ran out in the line being answered
};

}  // namespace

int main() {
    tsifromer::ResetFpu();
    tsifromer::InstallSystemFaultHandler();
    tsifromer::stdstreams::Prepare();
    static Session session;

    // Raw reads rather than a buffered stream: a read returns whatever a pipe holds, so a
    // controlling process gets the answers to the lines it sent before it sends more.
    static char chunk[1 << 16];
    for (;;) {
        const std::ptrdiff_t got = tsifromer::stdstreams::Read(chunk, sizeof chunk);
        if (got > 0) {
            if (session.Feed(std::string_view(chunk, static_cast<std::size_t>(got)))) continue;
            Report("cannot write standard output", session.WriteError());
            return kWriteFailed;
        }
        if (got == 0) break;
        Report("cannot read standard input", errno);
        if (!session.Abandon()) Report("cannot write standard output", session.WriteError());
        return kReadFailed;
    }
    if (!session.Finish()) {
        Report("cannot write standard output", session.WriteError());
        return kWriteFailed;
    }
    return 0;
}
