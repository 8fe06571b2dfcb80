#pragma once

#include "platform/ui/Label.h"

namespace fg {

// A label whose text carries inline tags: <color=#rrggbb[aa]>, <mspace=N[em]> (a fixed advance
// per character, so digits line up), <b>, and their closing forms.
class RichLabel : public Label {
  public:
    RichLabel() : Label(true) {}
};

}  // namespace fg
