#pragma once
// Builds a tree of nodes from a layout file and keeps an address book from entry names to the
// nodes, so that a screen's code finds its pictures, labels, menus and tables by name.
//
// The manager picks the file variant for the device ("-ipad", "-iphone5", and "-hd" through
// the resource lookup), scales positions and sizes by the device scale, binds menu items to
// the operations its responder publishes, and hands flow layouts their data source and
// delegate. Loading never stops the program: a bad file is refused with a logged reason.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/Value.h"
#include "game/kit/layout/QCLManagerLoadingSettings.h"

namespace boutique {

class BitmapFontLabel;
class ImageMenuItem;
class Layer;
class Menu;
class MenuItem;
class Node;
class ParticleSystem;
class ProgressTimer;
class Sprite;
class SpriteMenuItem;
class TextLabel;

class QCLDeviceNodeManager : public std::enable_shared_from_this<QCLDeviceNodeManager> {
public:
    enum Device { kPhone = 0, kTallPhone = 1, kPad = 2 };

    // Empty, with the device found from the Director's window. Use the create forms.
    QCLDeviceNodeManager();
    ~QCLDeviceNodeManager();
    QCLDeviceNodeManager(const QCLDeviceNodeManager&) = delete;
    QCLDeviceNodeManager& operator=(const QCLDeviceNodeManager&) = delete;

    static std::shared_ptr<QCLDeviceNodeManager> create();
    // Loads the file (its device variant first when asked); answers the manager whether or
    // not the file loaded (isLoaded tells).
    static std::shared_ptr<QCLDeviceNodeManager> createWithFileAndSettings(
        const std::string& file, const QCLManagerLoadingSettings& settings);
    // The responder also serves flow layouts as data source and delegate when it is one and
    // `useResponderInFlowLayout` is set.
    static std::shared_ptr<QCLDeviceNodeManager> createWithFileAndResponder(
        const std::string& file, const std::shared_ptr<LayoutResponder>& responder,
        bool appendDeviceExtension = true, bool useResponderInFlowLayout = true);
    static std::shared_ptr<QCLDeviceNodeManager> createWithFile(const std::string& file);

    // By the path's extension: "plist" or "xml"; false for anything else or a failed load.
    bool importMenu(const std::string& path);
    bool loadPlist(const std::string& path);
    bool loadXML(const std::string& path);
    // When loaded: drops the nodes, the address book, the stored data and the read entries.
    void unloadMenu();

    // --- Address book -------------------------------------------------------------------
    std::shared_ptr<Node> getChild(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> getChildAs(std::string_view name) const {
        return std::dynamic_pointer_cast<T>(getChild(name));
    }
    std::shared_ptr<Node> nodeChild(std::string_view name) const { return getChild(name); }
    std::shared_ptr<Layer> layerChild(std::string_view name) const;
    std::shared_ptr<Menu> menuChild(std::string_view name) const;
    std::shared_ptr<MenuItem> menuItemChild(std::string_view name) const;
    std::shared_ptr<ImageMenuItem> imageMenuItemChild(std::string_view name) const;
    std::shared_ptr<SpriteMenuItem> spriteMenuItemChild(std::string_view name) const;
    std::shared_ptr<Sprite> spriteChild(std::string_view name) const;
    std::shared_ptr<ParticleSystem> particleSystemChild(std::string_view name) const;
    std::shared_ptr<ProgressTimer> progressTimerChild(std::string_view name) const;
    std::shared_ptr<BitmapFontLabel> bitmapFontLabelChild(std::string_view name) const;
    std::shared_ptr<TextLabel> textLabelChild(std::string_view name) const;

    // Hands over the node now named `name` and builds a fresh copy of its top-level entry in
    // its place; null when there is no such entry or node. Screens fill the template through
    // the names, detach it as a table cell, and the names then address the new template.
    std::shared_ptr<Node> detachAndCloneChild(std::string_view name);

    // Enters the node under the name; a null node removes the name.
    void addChildToAddressBookWihtName(const std::shared_ptr<Node>& node, const std::string& name);
    // Enters the node under the name of its kind.
    void addChildToAddressBook(const std::shared_ptr<Node>& node);
    // The name the node is entered under, or "".
    std::string nameForNode(const Node* node) const;
    // Forgets the names and data of the node and all below it, and drops it from the
    // top-level list (the node itself lives on with its holders).
    void cleanChildrenData(Node* node);
    // Stores the text under the name for the node; an empty text removes the name.
    void setDataWithNameForNode(const std::string& data, const std::string& name, const Node* node);
    std::string getDataWithNameForNode(std::string_view name, const Node* node) const;

    std::shared_ptr<Node> getChildAtIndex(std::size_t index) const;
    std::shared_ptr<Node> getTopChild(std::size_t index) const { return getChildAtIndex(index); }
    std::size_t topLevelCount() const { return topLevelNodes_.size(); }
    // When loaded, moves every top-level node (out of any parent, without clean-up) into
    // `node`; answers whether it was loaded.
    bool moveNodesIntoNode(Node& node);

    // --- Device -------------------------------------------------------------------------
    // "-ipad" on a pad, "-iphone5" on a tall phone, "" on a phone.
    std::string importExtension() const { return importExtensionForDevice(device_); }
    static std::string importExtensionForDevice(int device);
    // The picture file to load: "-hd" before the extension on a retina screen, unless the
    // name already ends so.
    std::string findImage(const std::string& name) const;

    bool isLoaded() const { return loaded_; }
    bool isRetina() const { return isRetina_; }
    bool isHD() const { return isHD_; }
    bool isLandscape() const { return isLandscape_; }
    int device() const { return device_; }
    float deviceScale() const { return deviceScale_.x; }
    // The window size in points, the longer side first.
    Size deviceResolution() const { return deviceSize_; }
    Size deviceSize() const { return deviceSize_; }
    bool lookForSpriteFrame() const { return settings_.lookForSpriteFrame; }
    std::shared_ptr<LayoutResponder> responder() const { return settings_.responder.lock(); }
    std::shared_ptr<CEFlowLayoutDelegate> flowDelegate() const {
        return settings_.flowDelegate.lock();
    }
    std::shared_ptr<CEFlowLayoutDataSource> flowDataSource() const {
        return settings_.flowDataSource.lock();
    }
    void setResponder(const std::shared_ptr<LayoutResponder>& responder) {
        settings_.responder = responder;
    }
    void setFlowDelegate(const std::shared_ptr<CEFlowLayoutDelegate>& delegate) {
        settings_.flowDelegate = delegate;
    }
    void setFlowDataSource(const std::shared_ptr<CEFlowLayoutDataSource>& dataSource) {
        settings_.flowDataSource = dataSource;
    }
    const Array& readChildrenDicts() const { return readChildrenDicts_; }

private:
    void loadFile(const std::string& file);
    // Builds the read entries into top-level nodes with this manager active.
    void buildTopLevelNodes();
    void forgetNode(const Node* node);

    struct NodeData {
        std::weak_ptr<const Node> node;
        std::map<std::string, std::string, std::less<>> values;
    };

    std::vector<std::shared_ptr<Node>> topLevelNodes_;
    std::map<std::string, std::shared_ptr<Node>, std::less<>> addressBook_;
    std::map<const Node*, NodeData> dataStore_;
    Array readChildrenDicts_;
    bool loaded_ = false;
    int device_ = kPhone;
    QCLManagerLoadingSettings settings_;
    Point deviceScale_{1, 1};
    bool isLandscape_ = true;
    Size deviceSize_;
    bool isRetina_ = false;
    bool isHD_ = false;
};

}  // namespace boutique
