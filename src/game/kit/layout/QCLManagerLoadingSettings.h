#pragma once
// The options of one layout load. The responder, data source and delegate are not owned:
// the screen that loads its layout owns the manager, not the other way round.

#include <memory>

namespace boutique {

class CEFlowLayoutDataSource;
class CEFlowLayoutDelegate;
class LayoutResponder;

class QCLManagerLoadingSettings {
public:
    std::weak_ptr<LayoutResponder> responder;
    std::weak_ptr<CEFlowLayoutDataSource> flowDataSource;
    std::weak_ptr<CEFlowLayoutDelegate> flowDelegate;
    // Applied to positions, sizes and font sizes in the file.
    float deviceScale = 1.0f;
    // Look for the device's variant of the file first.
    bool appendDeviceExtension = true;
    // Look picture names up as sprite frames first.
    bool lookForSpriteFrame = false;
};

}  // namespace boutique
