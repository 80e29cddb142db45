#pragma once

#include "toolkit/CCRadioButton.h"

// The radio group the page builds its tab and effect selectors from.
class CCSimpleRadioButton : public CCRadioButton {
public:
    using CCRadioButton::CCRadioButton;
};
