#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/RichLabel.h"
#include "platform/ui/UiImage.h"

namespace fg {

// A tip card that shows a random tip, picture and text, each time it is shown. Entry i of
// `TipsImages` belongs to entry i of `TipsTexts`.
class Tips : public Component {
  public:
    std::vector<std::string> TipsImages;
    std::vector<std::string> TipsTexts;
    UiImage* TipImage = nullptr;
    RichLabel* TipText = nullptr;

  protected:
    void OnEnabled() override;
};

}  // namespace fg
