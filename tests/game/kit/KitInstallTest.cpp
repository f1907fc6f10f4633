// The kit's install step: the toolkit's node kinds are known to layout files while it is
// installed, and parts add and remove their own kinds the same way.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Node.h"
#include "game/kit/Install.h"
#include "game/kit/layout/QCLNodeKinds.h"
#include "game/kit/ui/CEFlowLayoutKind.h"

namespace boutique::test {
namespace {

std::shared_ptr<Node> makeNode() {
    return std::make_shared<Node>();
}
std::shared_ptr<Node> makeOtherNode() {
    return std::make_shared<Node>();
}

TEST(KitInstallTest, TheFlowLayoutIsAKindOnlyWhileTheKitIsInstalled) {
    EXPECT_EQ(QCLNodeKinds::kindForClassName("CEFlowLayout").name, "Node");
    kit::install();
    const QCLNodeKinds::Kind& kind = QCLNodeKinds::kindForClassName("CEFlowLayout");
    EXPECT_EQ(kind.name, "CEFlowLayout");
    EXPECT_EQ(kind.create, CEFlowLayoutKind::kind().create);
    EXPECT_EQ(kind.loadAttributes, CEFlowLayoutKind::kind().loadAttributes);
    kit::uninstall();
    EXPECT_EQ(QCLNodeKinds::kindForClassName("CEFlowLayout").name, "Node");
}

TEST(KitInstallTest, AnAddedKindReplacesItsNamesakeButNeverAnEngineKind) {
    {
        // The registry keeps its own copy of the name.
        std::string name = "CEBadge";
        QCLNodeKinds::addKind({name, makeNode, nullptr, nullptr, nullptr});
        name = "changed";
    }
    EXPECT_EQ(QCLNodeKinds::kindForClassName("CEBadge").create, makeNode);
    QCLNodeKinds::addKind({"CEBadge", makeOtherNode, nullptr, nullptr, nullptr});
    EXPECT_EQ(QCLNodeKinds::kindForClassName("CEBadge").create, makeOtherNode);
    EXPECT_EQ(QCLNodeKinds::kindForClassName("CEBadge").name, "CEBadge");

    QCLNodeKinds::addKind({"Sprite", makeNode, nullptr, nullptr, nullptr});
    EXPECT_NE(QCLNodeKinds::kindForClassName("Sprite").create, makeNode);

    QCLNodeKinds::removeKind("CEBadge");
    QCLNodeKinds::removeKind("Sprite");
    EXPECT_EQ(QCLNodeKinds::kindForClassName("CEBadge").name, "Node");
    EXPECT_EQ(QCLNodeKinds::kindForClassName("Sprite").name, "Sprite");
}

}  // namespace
}  // namespace boutique::test
