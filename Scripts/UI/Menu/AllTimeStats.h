#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RichLabel.h"

namespace fg {

// The statistics card: the all-time totals of every finished run, written once when the card
// first shows (the menu is loaded afresh after every run, so they are current).
class AllTimeStats : public Component {
  public:
    RichLabel* TextTime = nullptr;
    RichLabel* TextDamageDealt = nullptr;
    RichLabel* TextEnemies = nullptr;
    RichLabel* TextWaves = nullptr;
    RichLabel* TextCastleDamage = nullptr;
    RichLabel* TextCastleRepairs = nullptr;
    RichLabel* TextPerksCommon = nullptr;
    RichLabel* TextPerksRare = nullptr;
    RichLabel* TextPerksEpic = nullptr;
    RichLabel* TextPerksLegendary = nullptr;

  protected:
    void OnFirstActive() override;
};

}  // namespace fg
