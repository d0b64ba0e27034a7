/*
 * Turns a handler row into a call of the member function of the same name, through one table per
 * window built from that window's handler list. Rows are matched by address, so a copy of a row is
 * not found and throws.
 */
#include "ui/model/NamedHandlers.h"

#include <stdexcept>

namespace tsifromer {

namespace {

template <class Form>
struct Named {
    const layout::Handler* row;
    void (Form::*method)();
};

// The command is dropped here: the named method hands its whole row, command included, to the
// model.
#define TSIFROMER_NAMED_ROW1(name, command) {&layout::form1::name, &TForm1Handlers::name},
#define TSIFROMER_NAMED_ROW2(name, command) {&layout::form2::name, &TForm2Handlers::name},
const Named<TForm1Handlers> kForm1Named[] = {TSIFROMER_FORM1_HANDLERS(TSIFROMER_NAMED_ROW1)};
const Named<TForm2Handlers> kForm2Named[] = {TSIFROMER_FORM2_HANDLERS(TSIFROMER_NAMED_ROW2)};
#undef TSIFROMER_NAMED_ROW1
#undef TSIFROMER_NAMED_ROW2

template <class Form, class Rows>
void Call(Form& form, const Rows& rows, const layout::Handler& handler) {
    for (const Named<Form>& named : rows) {
        if (named.row == &handler) {
            (form.*named.method)();
            return;
        }
    }
    throw std::logic_error("no handler of this window is named " + std::string(handler.name));
}

}  // namespace

void CallNamed(TForm1Handlers& form, const layout::Handler& handler) {
    Call(form, kForm1Named, handler);
}

void CallNamed(TForm2Handlers& form, const layout::Handler& handler) {
    Call(form, kForm2Named, handler);
}

}  // namespace tsifromer
