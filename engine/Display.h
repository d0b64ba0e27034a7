// The engine's only view of the display: the whole text, read and replaced.
#pragma once

#include <string>

namespace tsifromer {

class Display {
  public:
    virtual ~Display() = default;
    // The whole display text (UTF-8 bytes, taken as they are).
    virtual std::string ReadText() const = 0;
    // Replaces the whole text; a later read in the same command returns the new text.
    virtual void ReplaceText(const std::string& text) = 0;
};

// A display that is just a string: for the driver and the tests.
class TextDisplay final : public Display {
  public:
    std::string ReadText() const override { return text_; }
    void ReplaceText(const std::string& text) override { text_ = text; }

  private:
    std::string text_;
};

}  // namespace tsifromer
