// The windows' handlers by their names (Button12Click, N2Click, …), once for both window
// layers: a layer's TForm1 and TForm2 derive from these, and what a click, a key or a menu item
// runs is the named handler of its row (CallNamed), which performs its row's command through the
// application model.
#pragma once

#include "engine/Display.h"
#include "ui/model/Application.h"
#include "ui/model/Handlers.h"

namespace tsifromer {

// What the handlers of a window share: the model that performs their commands for it.
class FormHandlers {
  public:
    FormHandlers(app::Application& application, app::WindowId window)
        : application_(application), window_(window) {}
    FormHandlers(const FormHandlers&) = delete;
    FormHandlers& operator=(const FormHandlers&) = delete;
    virtual ~FormHandlers() = default;

  protected:
    app::Application& Model() const { return application_; }
    // The row's command for this window, on its display where it has one.
    void Perform(const layout::Handler& handler, Display* display) {
        application_.Perform(window_, handler.command, display);
    }

  private:
    app::Application& application_;
    app::WindowId window_;
};

class TForm1Handlers : public FormHandlers {
  public:
    explicit TForm1Handlers(app::Application& application)
        : FormHandlers(application, app::WindowId::Main) {}

#define TSIFROMER_NAMED_HANDLER(name, command)          \
    void name() {                                       \
        Perform(layout::form1::name, &EngineDisplay()); \
    }
    TSIFROMER_FORM1_HANDLERS(TSIFROMER_NAMED_HANDLER)
#undef TSIFROMER_NAMED_HANDLER

    // The display the keys work on.
    virtual Display& EngineDisplay() = 0;
};

// The About window has no display: its table gives it window commands only.
class TForm2Handlers : public FormHandlers {
  public:
    explicit TForm2Handlers(app::Application& application)
        : FormHandlers(application, app::WindowId::About) {}

#define TSIFROMER_NAMED_HANDLER(name, command) \
    void name() {                              \
        Perform(layout::form2::name, nullptr); \
    }
    TSIFROMER_FORM2_HANDLERS(TSIFROMER_NAMED_HANDLER)
#undef TSIFROMER_NAMED_HANDLER
};

// Runs the window's handler named by the row (std::logic_error for a row of another window).
void CallNamed(TForm1Handlers& form, const layout::Handler& handler);
void CallNamed(TForm2Handlers& form, const layout::Handler& handler);

}  // namespace tsifromer
