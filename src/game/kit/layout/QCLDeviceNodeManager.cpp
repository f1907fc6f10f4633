/*
 * Loads a layout file, builds its entries into a node tree through QCLNode, and keeps an address
 * book from names to nodes, a per-node store of named strings, the top-level nodes and the raw
 * entries they came from. The create forms fill the settings and call loadFile, which picks the
 * device variant of the file when it exists; importMenu then dispatches by extension to loadPlist
 * or loadXML, and each of these unloads first. Building runs inside an ActiveManagerScope, so node
 * readers reach this manager through the process-wide slot. This needs the manager to be held by a
 * shared_ptr for shared_from_this. Device kind, retina and orientation are fixed at construction
 * from the Director's window.
 */
#include "game/kit/layout/QCLDeviceNodeManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageMenuItem.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/TextLabel.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/StringFormat.h"
#include "game/kit/layout/LayoutResponder.h"
#include "game/kit/layout/QCLNode.h"
#include "game/kit/layout/QCLXMLManager.h"
#include "game/kit/ui/CEFlowLayoutDataSource.h"
#include "game/kit/ui/CEFlowLayoutDelegate.h"

namespace boutique {

namespace {

// The name with `extension` put before its file extension ("Menu.plist" -> "Menu-ipad.plist").
std::string withExtensionBeforeSuffix(const std::string& name, const std::string& extension) {
    // An empty extension returns the name unchanged, so on a phone loadFile sees variant == file
    // and skips the existence check.
    if (extension.empty()) return name;
    std::size_t slash = name.find_last_of('/');
    std::size_t dot = name.find_last_of('.');
    // A name with no dot, or whose last dot sits in a directory part, gets the extension at its
    // end: "dir.v2/Menu" with "-ipad" gives "dir.v2/Menu-ipad".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return name + extension;
    }
    return name.substr(0, dot) + extension + name.substr(dot);
}

std::string lowerExtension(const std::string& path) {
    // std::filesystem keeps the leading dot, so "Layout.PLIST" gives ".PLIST", which becomes
    // "plist". A path with no extension gives "", which importMenu refuses.
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

QCLDeviceNodeManager::QCLDeviceNodeManager() {
    Director& director = Director::get();
    Size points = director.getWinSize();
    Size pixels = director.getWinSizeInPixels();
    isLandscape_ = points.width > points.height;
    // The longer side goes first so the device test below does not depend on orientation: a
    // 768x1024 portrait window gives (1024, 768).
    deviceSize_ =
        Size(std::max(points.width, points.height), std::min(points.width, points.height));
    float longer = deviceSize_.width;
    // A longer side of 1024 or 2048 points is kPad. A positive multiple of 568 (568, 1136) is
    // kTallPhone. Anything else, such as 480, is kPhone.
    if (longer == 1024 || longer == 2048) {
        device_ = kPad;
    } else if (static_cast<int>(longer) > 0 && static_cast<int>(longer) % 568 == 0) {
        device_ = kTallPhone;
    } else {
        device_ = kPhone;
    }
    isRetina_ = pixels.width > points.width;
    // This tests the window's own width, not the longer side, so the result follows orientation: a
    // 320x568 portrait window gives false.
    isHD_ = points.width >= 568;
}

QCLDeviceNodeManager::~QCLDeviceNodeManager() = default;

std::shared_ptr<QCLDeviceNodeManager> QCLDeviceNodeManager::create() {
    return std::make_shared<QCLDeviceNodeManager>();
}

std::shared_ptr<QCLDeviceNodeManager> QCLDeviceNodeManager::createWithFileAndSettings(
    const std::string& file, const QCLManagerLoadingSettings& settings) {
    auto manager = create();
    // The settings are stored before loading so that loadFile sees appendDeviceExtension and node
    // readers see the responder and scale. The one scale fills both axes.
    manager->settings_ = settings;
    manager->deviceScale_ = Point(settings.deviceScale, settings.deviceScale);
    manager->loadFile(file);
    return manager;
}

std::shared_ptr<QCLDeviceNodeManager> QCLDeviceNodeManager::createWithFileAndResponder(
    const std::string& file, const std::shared_ptr<LayoutResponder>& responder,
    bool appendDeviceExtension, bool useResponderInFlowLayout) {
    QCLManagerLoadingSettings settings;
    settings.responder = responder;
    if (useResponderInFlowLayout) {
        // A responder that is not that interface casts to null and leaves the slot empty. The
        // settings hold weak pointers, so the manager never keeps the responder alive.
        settings.flowDataSource = std::dynamic_pointer_cast<CEFlowLayoutDataSource>(responder);
        settings.flowDelegate = std::dynamic_pointer_cast<CEFlowLayoutDelegate>(responder);
    }
    settings.appendDeviceExtension = appendDeviceExtension;
    return createWithFileAndSettings(file, settings);
}

std::shared_ptr<QCLDeviceNodeManager> QCLDeviceNodeManager::createWithFile(
    const std::string& file) {
    return createWithFileAndResponder(file, nullptr, true, true);
}

void QCLDeviceNodeManager::loadFile(const std::string& file) {
    std::string chosen = file;
    // The variant is taken only when it differs from the name and exists as a regular file. The
    // error_code overload makes a failed check count as absent instead of throwing.
    if (settings_.appendDeviceExtension) {
        std::string variant = withExtensionBeforeSuffix(file, importExtension());
        std::error_code ec;
        if (variant != file &&
            std::filesystem::is_regular_file(FileUtils::fullPathFromRelativePath(variant), ec)) {
            chosen = variant;
        }
    }
    std::string path = FileUtils::fullPathFromRelativePath(chosen);
    // On failure nothing is unloaded or loaded, so a freshly created manager stays unloaded.
    if (path.empty()) {
        log("Layout: no file for \"" + file + "\"");
        return;
    }
    importMenu(path);
}

bool QCLDeviceNodeManager::importMenu(const std::string& path) {
    std::string extension = lowerExtension(path);
    try {
        if (extension == "plist") return loadPlist(path);
        if (extension == "xml") return loadXML(path);
    } catch (const std::exception& e) {
        log(stringWithFormat("Layout: building \"%s\" stopped: %s", path.c_str(), e.what()));
        return false;
    }
    log("Layout: \"" + path + "\" is neither a property list nor XML");
    return false;
}

bool QCLDeviceNodeManager::loadPlist(const std::string& path) {
    // Unloading first makes a second load replace the first one's nodes and names instead of
    // adding to them.
    unloadMenu();
    std::string error;
    std::optional<Value> root = PropertyList::readFile(path, &error);
    if (!root) {
        log("Layout: \"" + path + "\" is not a readable property list: " + error);
        return false;
    }
    // A list without "children" still counts as loaded, with no nodes.
    if (root->contains("children")) {
        // The entries are kept so detachAndCloneChild can rebuild a top-level entry later.
        readChildrenDicts_ = (*root)["children"].asArray();
        buildTopLevelNodes();
    }
    loaded_ = true;
    return true;
}

bool QCLDeviceNodeManager::loadXML(const std::string& path) {
    unloadMenu();
    try {
        QCLXMLManager reader;
        // A read failure becomes an exception so that one handler covers both reading and building
        // failures.
        if (!reader.readFileFromBundle(path, false)) throw std::runtime_error(reader.error());
        readChildrenDicts_ = reader.children();
        buildTopLevelNodes();
    } catch (const std::exception& e) {
        // The XML form is built completely or not at all.
        log(stringWithFormat("Layout: \"%s\" not loaded: %s", path.c_str(), e.what()));
        // unloadMenu does nothing unless loaded_ is set, so setting it first forces the partly
        // built nodes, names and entries to be dropped.
        loaded_ = true;
        unloadMenu();
        return false;
    }
    loaded_ = true;
    return true;
}

void QCLDeviceNodeManager::buildTopLevelNodes() {
    // Each entry is built with no parent and its class taken from its own "class" key. The scope
    // clears the slot when it ends, even on a throw.
    QCLNode::ActiveManagerScope active(shared_from_this());
    for (const Value& entry : readChildrenDicts_) {
        topLevelNodes_.push_back(QCLNode::newNodeWithClassNameAttributesParent("", entry, nullptr));
    }
}

void QCLDeviceNodeManager::unloadMenu() {
    if (!loaded_) return;
    topLevelNodes_.clear();
    addressBook_.clear();
    dataStore_.clear();
    readChildrenDicts_.clear();
    loaded_ = false;
}

// --- Address book -----------------------------------------------------------------------------

std::shared_ptr<Node> QCLDeviceNodeManager::getChild(std::string_view name) const {
    // The transparent comparator lets a string_view look the name up without building a string.
    auto it = addressBook_.find(name);
    return it == addressBook_.end() ? nullptr : it->second;
}

std::shared_ptr<Layer> QCLDeviceNodeManager::layerChild(std::string_view name) const {
    // This and the typed getters below answer null both for an unknown name and for a node of
    // another kind, through dynamic_pointer_cast.
    return getChildAs<Layer>(name);
}
std::shared_ptr<Menu> QCLDeviceNodeManager::menuChild(std::string_view name) const {
    return getChildAs<Menu>(name);
}
std::shared_ptr<MenuItem> QCLDeviceNodeManager::menuItemChild(std::string_view name) const {
    return getChildAs<MenuItem>(name);
}
std::shared_ptr<ImageMenuItem> QCLDeviceNodeManager::imageMenuItemChild(
    std::string_view name) const {
    return getChildAs<ImageMenuItem>(name);
}
std::shared_ptr<SpriteMenuItem> QCLDeviceNodeManager::spriteMenuItemChild(
    std::string_view name) const {
    return getChildAs<SpriteMenuItem>(name);
}
std::shared_ptr<Sprite> QCLDeviceNodeManager::spriteChild(std::string_view name) const {
    return getChildAs<Sprite>(name);
}
std::shared_ptr<ParticleSystem> QCLDeviceNodeManager::particleSystemChild(
    std::string_view name) const {
    return getChildAs<ParticleSystem>(name);
}
std::shared_ptr<ProgressTimer> QCLDeviceNodeManager::progressTimerChild(
    std::string_view name) const {
    return getChildAs<ProgressTimer>(name);
}
std::shared_ptr<BitmapFontLabel> QCLDeviceNodeManager::bitmapFontLabelChild(
    std::string_view name) const {
    return getChildAs<BitmapFontLabel>(name);
}
std::shared_ptr<TextLabel> QCLDeviceNodeManager::textLabelChild(std::string_view name) const {
    return getChildAs<TextLabel>(name);
}

std::shared_ptr<Node> QCLDeviceNodeManager::detachAndCloneChild(std::string_view name) {
    std::shared_ptr<Node> old = getChild(name);
    // Both the node under the name and the read entries must exist.
    if (readChildrenDicts_.empty() || !old) return nullptr;
    const Value* entry = nullptr;
    // Only top-level entries are searched, and the first with a matching "name" wins. A name given
    // only to a nested entry answers null here even though the node exists.
    for (const Value& candidate : readChildrenDicts_) {
        if (candidate.isDictionary() && candidate.getString("name") == name) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) return nullptr;
    // This drops the old subtree's names and data and removes it from the top-level list, so the
    // rebuild takes the names afresh. The old node stays in any parent it has, and the caller
    // detaches it.
    cleanChildrenData(old.get());
    // The entry lives in readChildrenDicts_, which a failing build leaves untouched.
    Value copy = *entry;
    try {
        QCLNode::ActiveManagerScope active(shared_from_this());
        auto fresh = QCLNode::newNodeWithClassNameAttributesParent("", copy, nullptr);
        // The copy goes at the end of the list. With tops [A, B, C], cloning A leaves [B, C, A'],
        // so indices from getChildAtIndex shift.
        topLevelNodes_.push_back(fresh);
        addChildToAddressBookWihtName(fresh, std::string(name));
    } catch (const std::exception& e) {
        // On failure the old node is still returned, but its names were cleaned and now address
        // nothing.
        log(stringWithFormat("Layout: copy of \"%s\" not built: %s", std::string(name).c_str(),
                             e.what()));
    }
    return old;
}

void QCLDeviceNodeManager::addChildToAddressBookWihtName(const std::shared_ptr<Node>& node,
                                                         const std::string& name) {
    if (!node) {
        addressBook_.erase(name);
        return;
    }
    // This replaces whatever node held the name. One node may be entered under several names.
    addressBook_[name] = node;
}

void QCLDeviceNodeManager::addChildToAddressBook(const std::shared_ptr<Node>& node) {
    if (!node) return;
    const Node& n = *node;
    int status = 0;
    // __cxa_demangle returns malloc'd memory, hence std::free as deleter. On failure the mangled
    // name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(n).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeid(n).name();
    // The kind's own name, without the namespace.
    if (std::size_t colon = name.rfind("::"); colon != std::string::npos) {
        // For example, "boutique::Sprite" becomes "Sprite".
        name.erase(0, colon + 2);
    }
    addChildToAddressBookWihtName(node, name);
}

std::string QCLDeviceNodeManager::nameForNode(const Node* node) const {
    // This is a linear scan. For a node entered under several names, the map order gives the
    // alphabetically first one.
    for (const auto& [name, entered] : addressBook_) {
        if (entered.get() == node) return name;
    }
    return {};
}

void QCLDeviceNodeManager::forgetNode(const Node* node) {
    // Every name for the node is removed; erase returns the next iterator, so the loop advances
    // only when nothing is erased.
    for (auto it = addressBook_.begin(); it != addressBook_.end();) {
        if (it->second.get() == node) {
            it = addressBook_.erase(it);
        } else {
            ++it;
        }
    }
    dataStore_.erase(node);
}

void QCLDeviceNodeManager::cleanChildrenData(Node* node) {
    if (!node) return;
    forgetNode(node);
    // The recursion clears names and data for each descendant. Only nodes themselves present in
    // topLevelNodes_ are dropped from it.
    for (const auto& child : node->getChildren()) cleanChildrenData(child.get());
    std::erase_if(topLevelNodes_, [node](const auto& top) { return top.get() == node; });
}

void QCLDeviceNodeManager::setDataWithNameForNode(const std::string& data, const std::string& name,
                                                  const Node* node) {
    if (!node) return;
    auto it = dataStore_.find(node);
    // A node that died may have left its address to a new one.
    if (it != dataStore_.end() && it->second.node.expired()) {
        dataStore_.erase(it);
        it = dataStore_.end();
    }
    // An empty text erases only that name and never creates an entry.
    if (data.empty()) {
        if (it != dataStore_.end()) it->second.values.erase(name);
        return;
    }
    if (it == dataStore_.end()) {
        NodeData entry;
        // weak_from_this is empty for a node not owned by a shared_ptr. Such an entry reads as
        // expired, so getDataWithNameForNode answers "" for it.
        entry.node = const_cast<Node*>(node)->weak_from_this();
        it = dataStore_.emplace(node, std::move(entry)).first;
    }
    it->second.values[name] = data;
}

std::string QCLDeviceNodeManager::getDataWithNameForNode(std::string_view name,
                                                         const Node* node) const {
    auto it = dataStore_.find(node);
    // A missing node, a dead node or an unknown name all read as "".
    if (it == dataStore_.end() || it->second.node.expired()) return {};
    auto value = it->second.values.find(name);
    return value == it->second.values.end() ? std::string() : value->second;
}

std::shared_ptr<Node> QCLDeviceNodeManager::getChildAtIndex(std::size_t index) const {
    // An out-of-range index answers null.
    return index < topLevelNodes_.size() ? topLevelNodes_[index] : nullptr;
}

bool QCLDeviceNodeManager::moveNodesIntoNode(Node& node) {
    if (!loaded_) return false;
    for (const auto& top : topLevelNodes_) {
        // Each node keeps its file z-order and tag in the new parent, and topLevelNodes_ still
        // holds it.
        if (top->getParent()) top->removeFromParent(false);
        node.addChild(top, top->getZOrder(), top->getTag());
    }
    return true;
}

// --- Device -----------------------------------------------------------------------------------

std::string QCLDeviceNodeManager::importExtensionForDevice(int device) {
    switch (device) {
        case kPad:
            return "-ipad";
        case kTallPhone:
            return "-iphone5";
        default:
            return "";
    }
}

std::string QCLDeviceNodeManager::findImage(const std::string& name) const {
    // A layout laid out twice as large (the pad's) takes the twice-size pictures too, or its
    // pictures would stand at half the size of the places around them.
    if (!isRetina_ && deviceScale_.x < 2) return name;
    std::filesystem::path path(name);
    std::string stem = path.stem().string();
    // A stem already ending in "-hd" is left alone, so "icon-hd.png" stays as it is.
    if (stem.ends_with("-hd")) return name;
    // For example, "ui/button.png" becomes "ui/button-hd.png".
    return withExtensionBeforeSuffix(name, "-hd");
}

}  // namespace boutique
