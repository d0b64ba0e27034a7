// The windows' handlers by their names (Button12Click, N2Click, …), once for both window
// layers: a layer's TForm1 and TForm2 derive from these, and what a click, a key or a menu item
// runs is the named handler of its row (CallNamed), which performs its row's command through the
// application model.
#pragma once

#include "engine/Display.h"
#include "ui/model/Application.h"
#include "ui/model/Handlers.h"

namespace tsifromer {

class TForm1Handlers {
  public:
    explicit TForm1Handlers(app::Application& application) : application_(application) {}
    TForm1Handlers(const TForm1Handlers&) = delete;
    TForm1Handlers& operator=(const TForm1Handlers&) = delete;
    virtual ~TForm1Handlers() = default;

#define TSIFROMER_NAMED_HANDLER(name, command) \
    void name() {                              \
        Perform(layout::form1::name);          \
    }
    TSIFROMER_FORM1_HANDLERS(TSIFROMER_NAMED_HANDLER)
#undef TSIFROMER_NAMED_HANDLER

    // The display the keys work on.
    virtual Display& EngineDisplay() = 0;

  protected:
    app::Application& Model() const {
        return application_;
    }

  private:
    void Perform(const layout::Handler& handler) {
        application_.Perform(app::WindowId::Main, handler.command, &EngineDisplay());
    }

    app::Application& application_;
};

class TForm2Handlers {
  public:
    explicit TForm2Handlers(app::Application& application) : application_(application) {}
    TForm2Handlers(const TForm2Handlers&) = delete;
    TForm2Handlers& operator=(const TForm2Handlers&) = delete;
    virtual ~TForm2Handlers() = default;

#define TSIFROMER_NAMED_HANDLER(name, command) \
    void name() {                              \
        Perform(layout::form2::name);          \
    }
    TSIFROMER_FORM2_HANDLERS(TSIFROMER_NAMED_HANDLER)
#undef TSIFROMER_NAMED_HANDLER

  protected:
    app::Application& Model() const {
        return application_;
    }

  private:
    void Perform(const layout::Handler& handler) {
        application_.Perform(app::WindowId::About, handler.command, nullptr);
    }

    app::Application& application_;
};

// Runs the window's handler named by the row (std::logic_error for a row of another window).
void CallNamed(TForm1Handlers& form, const layout::Handler& handler);
void CallNamed(TForm2Handlers& form, const layout::Handler& handler);

}  // namespace tsifromer
