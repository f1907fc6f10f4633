#pragma once
// What tests read of the HUD's edit buttons beyond what the game asks of them: the buttons
// themselves, to see which of them stand on the HUD.

#include <memory>

#include "game/play/HudEditButtons.h"

namespace boutique {

class HudEditButtonsTestPeer {
public:
    static const std::shared_ptr<MenuItem>& getRotateBtn(const HudEditButtons& edit) {
        return edit.rotateBtn_;
    }
    static const std::shared_ptr<MenuItem>& getSellBtn(const HudEditButtons& edit) {
        return edit.sellBtn_;
    }
    static const std::shared_ptr<MenuItem>& getStoreBtn(const HudEditButtons& edit) {
        return edit.storeBtn_;
    }
    static const std::shared_ptr<MenuItem>& getDeleteMerchBtn(const HudEditButtons& edit) {
        return edit.deleteMerchBtn_;
    }
    static const std::shared_ptr<MenuItem>& getCancelAddingMerchBtn(const HudEditButtons& edit) {
        return edit.cancelAddingMerchBtn_;
    }
};

}  // namespace boutique
