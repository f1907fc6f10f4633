#pragma once
// Layout files written by the test (as JSON turned into property lists), and a responder
// that publishes a few operations.

#include <gtest/gtest.h>

#include <string>

#include "engine/MenuItem.h"
#include "foundation/Json.h"
#include "foundation/PropertyList.h"
#include "game/kit/layout/LayoutResponder.h"
#include "game/kit/layout/QCLDeviceNodeManager.h"
#include "support/UiFixture.h"

namespace boutique::test {

class RecordingResponder : public LayoutResponder {
public:
    const Operations& layoutOperations() const override {
        static const Operations operations{
            {"close", operation(&RecordingResponder::close)},
            {"pick", operation(&RecordingResponder::pick)},
        };
        return operations;
    }
    void close() { calls.push_back("close"); }
    void pick(MenuItem* item) {
        calls.push_back("pick " + std::to_string(item ? item->getTag() : -1));
    }
    std::vector<std::string> calls;
};

class LayoutFixture : public UiFixture {
protected:
    // `json` is the file's root dictionary.
    void writeLayout(const std::string& name, const std::string& json) {
        std::string error;
        auto value = Json::parse(json, &error);
        ASSERT_TRUE(value) << error;
        ASSERT_TRUE(PropertyList::writeFile(resources / name, *value));
    }

    // A layout of the given top-level entries, loaded with `settings`.
    std::shared_ptr<QCLDeviceNodeManager> load(const std::string& children,
                                               QCLManagerLoadingSettings settings = {}) {
        writeLayout("Test.plist", "{\"children\": [" + children + "]}");
        return QCLDeviceNodeManager::createWithFileAndSettings("Test.plist", settings);
    }
};

}  // namespace boutique::test
