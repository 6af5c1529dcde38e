#pragma once

// The main window's designed controls, found by the names the form gives them, for tests that
// drive and inspect them as a user would. The window keeps them to itself.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>
#include <string>

#include "app/image_view.h"
#include "app/radio_group.h"
#include "app/spin_edit.h"

template <class Control>
Control* designed(const QWidget& form, const char* name)
{
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        throw std::logic_error(std::string("the form has no control ") + name);
    return control;
}
