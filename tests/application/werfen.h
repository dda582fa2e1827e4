// A form whose one button throws what a test asks for: the application's
// guard at work. One source of each program binds its stored layout
// (TWerfenForm.ui) by including TWerfenForm.layout.h after this.
#pragma once

#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/sysutils.h"

#include <new>
#include <stdexcept>
#include <string>

class TWerfenForm : public TForm
{
public:
    explicit TWerfenForm(TComponent *Owner) : TForm(Owner) {}

    TButton *cmdWerfen = nullptr;
    std::string art;
    int aufrufe = 0;
    TObject *sender = nullptr;

    void cmdWerfenClick(TObject *Sender)
    {
        sender = Sender;
        ++aufrufe;
        if (art == "Exception")
            throw Exception("Kaputt");
        if (art == "EConvertError")
            StrToInt("abc");
        if (art == "std::exception")
            throw std::runtime_error("kaputt");
        if (art == "std::bad_alloc")
            throw std::bad_alloc();
        if (art == "int")
            throw 42;
    }
};
