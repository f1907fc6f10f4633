#include "game/play/PlayProgression.h"

namespace boutique {

// TutorialManager

// Quests and walkthroughs

// Achievements

}  // namespace boutique
