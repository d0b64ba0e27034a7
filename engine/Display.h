// The engine's only view of the display: the whole text, read and replaced.
#pragma once

#include <string>
#include <string_view>

namespace tsifromer {

class Display {
  public:
    virtual ~Display() = default;
    // The whole display text (UTF-8 bytes, taken as they are).
    virtual std::string ReadText() const = 0;
    // Replaces the whole text; a later read in the same command returns the new text.
    virtual void ReplaceText(const std::string& text) = 0;

    // The whole text for a command to look at, valid until the display changes. A display that
    // holds the text as UTF-8 gives a view of its own; any other reads it into buffer.
    virtual std::string_view ViewText(std::string& buffer) const {
        buffer = ReadText();
        return buffer;
    }
    // The text with tail added at its end, as a replacement of the whole text (a digit key).
    virtual void AppendText(std::string_view tail) {
        std::string text = ReadText();
        text += tail;
        ReplaceText(text);
    }
};

// A display that is just a string: for the driver and the tests. It keeps its memory when a
// shorter text replaces a long one, so that the next long text needs no more.
class TextDisplay final : public Display {
  public:
    std::string ReadText() const override { return text_; }
    void ReplaceText(const std::string& text) override { text_ = text; }
    std::string_view ViewText(std::string&) const override { return text_; }
    void AppendText(std::string_view tail) override { text_ += tail; }

    // The text without a copy, and replaced by bytes held elsewhere (a command line).
    const std::string& Text() const noexcept { return text_; }
    void SetText(std::string_view text) { text_ = text; }

  private:
    std::string text_;
};

}  // namespace tsifromer
